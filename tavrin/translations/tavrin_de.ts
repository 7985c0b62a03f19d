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
    <name>CChangePasswordDlg</name>
    <message>
        <source>Change Password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>Please input four digits(0~9):</source>
        <translation>Bitte vier Ziffern (0–9) eingeben:</translation>
    </message>
    <message>
        <source>Enable Password Protection</source>
        <translation>Passwortschutz aktivieren</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>Passwort bestätigen:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CConfiguration</name>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Change Password ...</source>
        <translation>Passwort ändern ...</translation>
    </message>
    <message>
        <source>Map Application Path:</source>
        <translation>Pfad der Kartenanwendung:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
    <name>CDataLoggerParameters</name>
    <message>
        <source>Datalog</source>
        <translation>Datenlog</translation>
    </message>
    <message>
        <source>Enable Datalog Function</source>
        <translation>Datenlog-Funktion aktivieren</translation>
    </message>
    <message>
        <source>Constant Distance</source>
        <translation>Fester Abstand</translation>
    </message>
    <message>
        <source>M</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Constant Time</source>
        <translation>Fester Zeitabstand</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Hr</source>
        <translation>Std</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Sec</source>
        <translation>Sek</translation>
    </message>
    <message>
        <source>Speeding Limit(km/hr):</source>
        <translation>Tempolimit (km/h):</translation>
    </message>
    <message>
        <source>Include Altitude Info</source>
        <translation>Höhenangabe mitspeichern</translation>
    </message>
    <message>
        <source>When Log Space Full</source>
        <translation>Bei vollem Logspeicher</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CDataProcess</name>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Data Type:</source>
        <translation>Datenart:</translation>
    </message>
    <message>
        <source>Working Time</source>
        <translation>Arbeitszeit</translation>
    </message>
    <message>
        <source>Oclock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>Convert to NMEA File ...</source>
        <translation>In NMEA-Datei umwandeln ...</translation>
    </message>
    <message>
        <source>Connect to Map ...</source>
        <translation>Mit Karte verbinden ...</translation>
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
    <message>
        <source>Datalog</source>
        <translation>Datenlog</translation>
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
    <message>
        <source>The device name can not hold control characters</source>
        <translation>Der Gerätename darf keine Steuerzeichen enthalten</translation>
    </message>
</context>
<context>
    <name>CNavigationParameters</name>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>NMEA Mode</source>
        <translation>NMEA-Modus</translation>
    </message>
    <message>
        <source>SiRF Mode</source>
        <translation>SiRF-Modus</translation>
    </message>
    <message>
        <source>Degraded Mode</source>
        <translation>Eingeschränkter Modus</translation>
    </message>
    <message>
        <source>Elevation Mask(0~90 deg):</source>
        <translation>Elevationsmaske (0–90°):</translation>
    </message>
    <message>
        <source>DOP Mask(1~50):</source>
        <translation>DOP-Maske (1–50):</translation>
    </message>
    <message>
        <source>SBAS Mode:</source>
        <translation>SBAS-Modus:</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CPowerManager</name>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Maximum Navigation Performance</source>
        <translation>Maximale Navigationsleistung</translation>
    </message>
    <message>
        <source>Optimal Battery Use</source>
        <translation>Optimale Akkunutzung</translation>
    </message>
    <message>
        <source>Auto Switch</source>
        <translation>Automatisch umschalten</translation>
    </message>
    <message>
        <source>Manual Setting</source>
        <translation>Manuelle Einstellung</translation>
    </message>
    <message>
        <source>Intelligent Switch</source>
        <translation>Intelligent umschalten</translation>
    </message>
    <message>
        <source>Update Rate(sec):</source>
        <translation>Aktualisierungsintervall (s):</translation>
    </message>
    <message>
        <source>OnTime(ms):</source>
        <translation>Einschaltzeit (ms):</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
    <name>ConvertToNmeaDialog</name>
    <message>
        <source>Convert To NMEA</source>
        <translation>In NMEA umwandeln</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>NMEA Sentences</source>
        <translation>NMEA-Sätze</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Datalog</name>
    <message>
        <source>Source file format is incorrect</source>
        <translation>Das Format der Quelldatei ist fehlerhaft</translation>
    </message>
    <message>
        <source>Failed to read file</source>
        <translation>Die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Filter type is incorrect</source>
        <translation>Die Filterart ist ungültig</translation>
    </message>
    <message>
        <source>End time can not be less than begin time</source>
        <translation>Die Endzeit darf nicht vor der Anfangszeit liegen</translation>
    </message>
    <message>
        <source>All data</source>
        <translation>Alle Daten</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Speeding data</source>
        <translation>Tempoüberschreitungen</translation>
    </message>
    <message>
        <source>Overtime data</source>
        <translation>Außerhalb der Arbeitszeit</translation>
    </message>
    <message>
        <source>Target file name can not be the same with source file name</source>
        <translation>Die Zieldatei darf nicht die Quelldatei sein</translation>
    </message>
    <message>
        <source>Choose at least one NMEA sentence</source>
        <translation>Bitte mindestens einen NMEA-Satz auswählen</translation>
    </message>
    <message>
        <source>Failed to open the source file</source>
        <translation>Die Quelldatei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Failed to write file</source>
        <translation>Die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Complete: %d records</source>
        <translation>Fertig: %d Datensätze</translation>
    </message>
    <message>
        <source>Download &amp; delete</source>
        <translation>Herunterladen und löschen</translation>
    </message>
    <message>
        <source>Download only</source>
        <translation>Nur herunterladen</translation>
    </message>
    <message>
        <source>Delete only</source>
        <translation>Nur löschen</translation>
    </message>
    <message>
        <source>Query datalog info</source>
        <translation>Datenlog-Info abfragen</translation>
    </message>
    <message>
        <source>Download new data</source>
        <translation>Neue Daten herunterladen</translation>
    </message>
    <message>
        <source>No new records since %1</source>
        <translation>Keine neuen Datensätze seit %1</translation>
    </message>
    <message>
        <source>No earlier download from this receiver is known: the whole log is read</source>
        <translation>Kein früheres Herunterladen von diesem Empfänger bekannt: das ganze Log wird gelesen</translation>
    </message>
    <message>
        <source>The receiver&apos;s firmware changed since the last download: the whole log is read</source>
        <translation>Die Firmware des Empfängers hat sich seit dem letzten Herunterladen geändert: das ganze Log wird gelesen</translation>
    </message>
    <message>
        <source>The log is shorter than at the last download: the whole log was read</source>
        <translation>Das Log ist kürzer als beim letzten Herunterladen: das ganze Log wurde gelesen</translation>
    </message>
    <message>
        <source>Record %1 differs from the last download: the whole log was read</source>
        <translation>Datensatz %1 weicht vom letzten Herunterladen ab: das ganze Log wurde gelesen</translation>
    </message>
    <message>
        <source>Resume the interrupted download (%1 of %2 records)?</source>
        <translation>Das unterbrochene Herunterladen fortsetzen (%1 von %2 Datensätzen)?</translation>
    </message>
    <message>
        <source>%1 is no interrupted download: it is left as it was</source>
        <translation>%1 ist kein unterbrochenes Herunterladen: die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>%1 was changed after its download (record %2): it is left as it was</source>
        <translation>%1 wurde nach dem Herunterladen verändert (Datensatz %2): die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>%1 is a download from another receiver (%2): it is left as it was</source>
        <translation>%1 stammt von einem anderen Empfänger (%2): die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>The receiver&apos;s log is not the one in %1 (record %2 differs): it is left as it was</source>
        <translation>Das Log des Empfängers ist nicht das in %1 (Datensatz %2 weicht ab): die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>The receiver&apos;s log is shorter than %1: it is left as it was</source>
        <translation>Das Log des Empfängers ist kürzer als %1: die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>Failed to obtain datalog information</source>
        <translation>Die Datenlog-Informationen konnten nicht abgefragt werden</translation>
    </message>
    <message>
        <source>No data record</source>
        <translation>Keine Datensätze vorhanden</translation>
    </message>
    <message>
        <source>Successful</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Please input file name</source>
        <translation>Bitte einen Dateinamen eingeben</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Die Datei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Downloaded %d records</source>
        <translation>%d Datensätze heruntergeladen</translation>
    </message>
    <message>
        <source>Delete all data?</source>
        <translation>Alle Daten löschen?</translation>
    </message>
    <message>
        <source>Failed to delete device record</source>
        <translation>Die Datensätze im Gerät konnten nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Please stop download before changing page</source>
        <translation>Bitte das Herunterladen vor dem Seitenwechsel anhalten</translation>
    </message>
    <message>
        <source>Write datalogs to file</source>
        <translation>Datenlogs in Datei schreiben</translation>
    </message>
    <message>
        <source>Waiting ...</source>
        <translation>Bitte warten ...</translation>
    </message>
    <message>
        <source>Process Data After Download</source>
        <translation>Daten nach dem Herunterladen verarbeiten</translation>
    </message>
    <message>
        <source>Failed to obtain virtual com port setting</source>
        <translation>Die Einstellung der virtuellen COM-Ports konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Run &quot;tavrinctl virtual-pair&quot; in a terminal to make a pair of linked ports,
then open this dialog again.</source>
        <translation>Mit &quot;tavrinctl virtual-pair&quot; in einem Terminal ein Paar verbundener Ports anlegen,
dann diesen Dialog erneut öffnen.</translation>
    </message>
    <message>
        <source>(not in the device map)</source>
        <translation>(nicht in der Gerätezuordnung)</translation>
    </message>
    <message>
        <source>Failed to save the map program&apos;s path</source>
        <translation>Der Pfad des Kartenprogramms konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Failed to startup navigation software.
Please check your setting of map application path. </source>
        <translation>Die Navigationssoftware konnte nicht gestartet werden.
Bitte den Pfad der Kartenanwendung prüfen.</translation>
    </message>
    <message>
        <source>Failed to serve the feed on the network at %1</source>
        <translation>Die NMEA-Daten konnten im Netzwerk nicht unter %1 bereitgestellt werden</translation>
    </message>
    <message>
        <source>Please input a network port (1-65535), or an address and port</source>
        <translation>Bitte einen Netzwerkport (1–65535) oder Adresse und Port eingeben</translation>
    </message>
    <message>
        <source>Download is interrupted: %1 of %2 records written to %3</source>
        <translation>Download unterbrochen: %1 von %2 Datensätzen in %3 geschrieben</translation>
    </message>
    <message>
        <source>Download is interrupted: no record came, %1 is left as it was</source>
        <translation>Download unterbrochen: kein Datensatz kam, %1 bleibt unverändert</translation>
    </message>
    <message>
        <source>Failed to write file: %1</source>
        <translation>Die Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>, %1 written</source>
        <translation>, %1 geschrieben</translation>
    </message>
    <message>
        <source>, 1 unreadable record skipped</source>
        <translation>, 1 unlesbarer Datensatz übersprungen</translation>
    </message>
    <message>
        <source>, %1 unreadable records skipped</source>
        <translation>, %1 unlesbare Datensätze übersprungen</translation>
    </message>
    <message>
        <source>The count line of the file says %1 records, but it holds %2</source>
        <translation>Die Anzahlzeile der Datei nennt %1 Datensätze, sie enthält aber %2</translation>
    </message>
    <message>
        <source>The count line of the file is no count, but it holds %1 records</source>
        <translation>Die Anzahlzeile der Datei ist keine Anzahl; die Datei enthält %1 Datensätze</translation>
    </message>
    <message>
        <source>Failed to write to COM%d</source>
        <translation>In COM%d konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Unknown file format</source>
        <translation>Unbekanntes Dateiformat</translation>
    </message>
    <message>
        <source>The gap must be 1 to 1440 minutes</source>
        <translation>Die Lücke muss 1 bis 1440 Minuten lang sein</translation>
    </message>
    <message>
        <source>The week rollover must be 0 to 3</source>
        <translation>Der Wochenüberlauf muss 0 bis 3 sein</translation>
    </message>
    <message>
        <source>Split:</source>
        <translation>Aufteilen:</translation>
    </message>
    <message>
        <source>One file</source>
        <translation>Eine Datei</translation>
    </message>
    <message>
        <source>One file per UTC day</source>
        <translation>Eine Datei je UTC-Tag</translation>
    </message>
    <message>
        <source>New part after a gap</source>
        <translation>Neuer Teil nach einer Lücke</translation>
    </message>
    <message>
        <source>Gap (minutes):</source>
        <translation>Lücke (Minuten):</translation>
    </message>
    <message>
        <source>Week rollover:</source>
        <translation>Wochenüberlauf:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>+1024 weeks (1 rollover)</source>
        <translation>+1024 Wochen (1 Überlauf)</translation>
    </message>
    <message>
        <source>+2048 weeks (2 rollovers)</source>
        <translation>+2048 Wochen (2 Überläufe)</translation>
    </message>
    <message>
        <source>+3072 weeks (3 rollovers)</source>
        <translation>+3072 Wochen (3 Überläufe)</translation>
    </message>
    <message>
        <source>%d files written</source>
        <translation>%d Dateien geschrieben</translation>
    </message>
    <message>
        <source>Dates before 2010: the receiver may count weeks from 1999; try a week rollover of %d</source>
        <translation>Daten vor 2010: Der Empfänger zählt die Wochen womöglich ab 1999; versuchen Sie einen Wochenüberlauf von %d</translation>
    </message>
    <message>
        <source>Altitude (m)</source>
        <translation>Höhe (m)</translation>
    </message>
    <message>
        <source>Speed (km/h)</source>
        <translation>Geschwindigkeit (km/h)</translation>
    </message>
    <message>
        <source>No records to draw</source>
        <translation>Keine Datensätze zum Zeichnen</translation>
    </message>
    <message>
        <source>Reading the file ...</source>
        <translation>Datei wird gelesen ...</translation>
    </message>
    <message>
        <source>%d records</source>
        <translation>%d Datensätze</translation>
    </message>
    <message>
        <source>speeding</source>
        <translation>zu schnell</translation>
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
    <name>PortList</name>
    <message>
        <source>in the device map</source>
        <translation>in der Gerätezuordnung</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Successful</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>PDOP</source>
        <translation>PDOP</translation>
    </message>
    <message>
        <source>HDOP</source>
        <translation>HDOP</translation>
    </message>
    <message>
        <source>GDOP</source>
        <translation>GDOP</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Change protocol might cause mismatch between navigation software and Tavrin.
Do you want to switch protocol?</source>
        <translation>Ein Protokollwechsel kann dazu führen, dass Navigationssoftware und Tavrin nicht mehr zueinander passen.
Möchten Sie das Protokoll wechseln?</translation>
    </message>
    <message>
        <source>Failed to set navigation parameters</source>
        <translation>Die Navigationseinstellungen konnten nicht übernommen werden</translation>
    </message>
    <message>
        <source>Failed to set power manager setting</source>
        <translation>Die Energieeinstellungen konnten nicht übernommen werden</translation>
    </message>
    <message>
        <source>This receiver model has no power modes.</source>
        <translation>Dieses Empfängermodell hat keine Energiemodi.</translation>
    </message>
    <message>
        <source>Power modes need firmware build %1 or later; this receiver has build %2.</source>
        <translation>Energiemodi erfordern Firmware-Build %1 oder neuer; dieser Empfänger hat Build %2.</translation>
    </message>
    <message>
        <source>Please choose at least one log event</source>
        <translation>Bitte mindestens ein Log-Ereignis auswählen</translation>
    </message>
    <message>
        <source>Failed to set datalog parameters</source>
        <translation>Die Datenlog-Einstellungen konnten nicht übernommen werden</translation>
    </message>
    <message>
        <source>Please input digit(0~9)</source>
        <translation>Bitte nur Ziffern (0–9) eingeben</translation>
    </message>
    <message>
        <source>New password must be four digits</source>
        <translation>Das neue Passwort muss aus vier Ziffern bestehen</translation>
    </message>
    <message>
        <source>Confirm password must be four digits</source>
        <translation>Die Passwortbestätigung muss aus vier Ziffern bestehen</translation>
    </message>
    <message>
        <source>New password must be the same as confirm password</source>
        <translation>Das neue Passwort und die Bestätigung müssen übereinstimmen</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Das Passwort konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>Please enter a number.</source>
        <translation>Bitte eine Zahl eingeben.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte eine ganze Zahl eingeben.</translation>
    </message>
    <message>
        <source>Please enter a number between %1 and %2.</source>
        <translation>Bitte eine Zahl zwischen %1 und %2 eingeben.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Bitte eine ganze Zahl zwischen %1 und %2 eingeben.</translation>
    </message>
</context>
<context>
    <name>TavrinApplication</name>
    <message>
        <source>Failed to find language resource file</source>
        <translation>Die Sprachdatei wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>datalog::CDownloadData</name>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Recorded Number:</source>
        <translation>Anzahl Datensätze:</translation>
    </message>
    <message>
        <source>Remaining Space:</source>
        <translation>Freier Speicher:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
</context>
<context>
    <name>datalog::ConnectToMapDialog</name>
    <message>
        <source>Connect to Map</source>
        <translation>Mit Karte verbinden</translation>
    </message>
    <message>
        <source>NMEA Sentences</source>
        <translation>NMEA-Sätze</translation>
    </message>
    <message>
        <source>GPS Port:</source>
        <translation>GPS-Port:</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <source>Play Speed:</source>
        <translation>Wiedergabetempo:</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Also serve the NMEA lines to every client of this TCP port</source>
        <translation>Die NMEA-Zeilen auch an jeden Client dieses TCP-Ports senden</translation>
    </message>
    <message>
        <source>The map program opens this device</source>
        <translation>Das Kartenprogramm öffnet dieses Gerät</translation>
    </message>
    <message>
        <source>Map program:</source>
        <translation>Kartenprogramm:</translation>
    </message>
    <message>
        <source>Auto Replay</source>
        <translation>Automatisch wiederholen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
