<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAbout</name>
    <message>
        <source>Build Date: </source>
        <translation>Erstellt am: </translation>
    </message>
    <message>
        <source>Configuration utility for the Bluetooth GPS receiver and its datalogger.</source>
        <translation>Einstellprogramm für den Bluetooth-GPS-Empfänger und seinen Datenlogger.</translation>
    </message>
</context>
<context>
    <name>CConnectionManager</name>
    <message>
        <source>Incorrect password !</source>
        <translation>Falsches Passwort!</translation>
    </message>
    <message>
        <source>Failed to read configuration data</source>
        <translation>Die Einstellungen konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Failed to save com port number</source>
        <translation>Die COM-Port-Nummer konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>&quot;Failed to open COM%1&quot;</source>
        <translation>&quot;COM%1 konnte nicht geöffnet werden&quot;</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Datalog</source>
        <translation>Datenlog</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Verarbeitung</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>CManualConnect</name>
    <message>
        <source>Device Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Auto Scan</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>COM  Port:</source>
        <translation>COM-Port:</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>NMEA Mode</source>
        <translation>NMEA-Modus</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Battery:</source>
        <translation>Akku:</translation>
    </message>
    <message>
        <source>Firmware :</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>Connection is broken</source>
        <translation>Die Verbindung ist unterbrochen</translation>
    </message>
</context>
<context>
    <name>CManualConnectBT</name>
    <message>
        <source>NMEA Mode</source>
        <translation>NMEA-Modus</translation>
    </message>
    <message>
        <source>SiRF Mode</source>
        <translation>SiRF-Modus</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>Set up connection with device</source>
        <translation>Die Verbindung mit dem Gerät steht</translation>
    </message>
    <message>
        <source>Failed to set up connection </source>
        <translation>Die Verbindung konnte nicht hergestellt werden </translation>
    </message>
    <message>
        <source>Please input device name</source>
        <translation>Bitte einen Gerätenamen eingeben</translation>
    </message>
    <message>
        <source>Failed to change device name</source>
        <translation>Der Gerätename konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>Successful</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Factory Reset will do the following actions : 
Reset all parameters, delete all datalogs and disconnect Bluetooth connection
Are you sure?</source>
        <translation>Das Zurücksetzen auf Werkseinstellungen bewirkt Folgendes:
Alle Einstellungen werden zurückgesetzt, alle Datenlogs gelöscht und die Bluetooth-Verbindung getrennt.
Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Failed to factory reset the device</source>
        <translation>Das Gerät konnte nicht auf Werkseinstellungen zurückgesetzt werden</translation>
    </message>
</context>
<context>
    <name>CTavrinApp</name>
    <message>
        <source>Failed to find language resource file</source>
        <translation>Die Sprachdatei wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>ConnectingDialog</name>
    <message>
        <source>Connecting</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Waiting ...</source>
        <translation>Bitte warten ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>The %1 settings are not available in this version.</source>
        <translation>Die Einstellungen „%1“ sind in dieser Version nicht verfügbar.</translation>
    </message>
</context>
</TS>
