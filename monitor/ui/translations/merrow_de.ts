<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>merrow::AboutDialog</name>
    <message>
        <source>About Merrow</source>
        <translation>Über Merrow</translation>
    </message>
    <message>
        <source>Monitor of the receiver&apos;s output:
position, satellites and time to first fix.</source>
        <translation>Monitor der Empfängerausgabe:
Position, Satelliten und Zeit bis zur ersten Positionsbestimmung.</translation>
    </message>
</context>
<context>
    <name>merrow::CaptureLogDialog</name>
    <message>
        <source>Data Log</source>
        <translation>Datenaufzeichnung</translation>
    </message>
    <message>
        <source>Data Log Path</source>
        <translation>Ziel der Aufzeichnung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>COM1</source>
        <translation>COM1</translation>
    </message>
    <message>
        <source>Forwards everything the receiver sends to COM1, at the monitor&apos;s line rate</source>
        <translation>Leitet alles, was der Empfänger sendet, mit der Baudrate des Monitors an COM1 weiter</translation>
    </message>
    <message>
        <source>The monitor reads COM1 itself; it cannot forward the data there.</source>
        <translation>Der Monitor liest selbst von COM1; dorthin kann er die Daten nicht weiterleiten.</translation>
    </message>
    <message>
        <source>To Log.nmea</source>
        <translation>In Log.nmea</translation>
    </message>
    <message>
        <source>Writes everything the receiver sends to Log.nmea in the working directory, where the TTFF test log gpsApiTest.txt goes too:
%1</source>
        <translation>Schreibt alles, was der Empfänger sendet, in Log.nmea im Arbeitsverzeichnis, wohin auch das TTFF-Testprotokoll gpsApiTest.txt geht:
%1</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Empties Log.nmea when logging starts; otherwise new data is appended</source>
        <translation>Leert Log.nmea zu Beginn der Aufzeichnung; sonst werden neue Daten angehängt</translation>
    </message>
    <message>
        <source>%1 bytes logged, %2 dropped</source>
        <translation>%1 Bytes aufgezeichnet, %2 verworfen</translation>
    </message>
</context>
<context>
    <name>merrow::MonitorWindow</name>
    <message>
        <source>Merrow</source>
        <translation>Merrow</translation>
    </message>
    <message>
        <source>The port&apos;s line rate</source>
        <translation>Die Baudrate des Ports</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>TTFF test, receiver and NMEA configuration, data log</source>
        <translation>TTFF-Test, Empfänger- und NMEA-Konfiguration, Datenaufzeichnung</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Next view</source>
        <translation>Nächste Ansicht</translation>
    </message>
    <message>
        <source>Port Reset</source>
        <translation>Port neu öffnen</translation>
    </message>
    <message>
        <source>Cold Start</source>
        <translation>Kaltstart</translation>
    </message>
    <message>
        <source>Warm Start</source>
        <translation>Warmstart</translation>
    </message>
    <message>
        <source>Hot Start</source>
        <translation>Heißstart</translation>
    </message>
    <message>
        <source>%1 Times</source>
        <translation>%1 Mal</translation>
    </message>
    <message>
        <source>%1 Time</source>
        <translation>%1 Mal</translation>
    </message>
    <message>
        <source>%1 Sec</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>The monitor reads COM1 itself; it cannot forward the data there.</source>
        <translation>Der Monitor liest selbst von COM1; dorthin kann er die Daten nicht weiterleiten.</translation>
    </message>
    <message>
        <source>COM1 cannot be opened.</source>
        <translation>COM1 lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <source>Log.nmea cannot be opened for writing.</source>
        <translation>Log.nmea lässt sich nicht zum Schreiben öffnen.</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>Datenaufzeichnung</translation>
    </message>
    <message>
        <source>Data Log is set to None.</source>
        <translation>Die Datenaufzeichnung steht jetzt auf „Keine“.</translation>
    </message>
    <message>
        <source>%1 bytes logged, %2 dropped</source>
        <translation>%1 Bytes aufgezeichnet, %2 verworfen</translation>
    </message>
    <message>
        <source>BlueTooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Please run  Orletta first</source>
        <translation>Bitte zuerst Orletta starten</translation>
    </message>
    <message>
        <source>COM is off</source>
        <translation>COM ist aus</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>COM%1 missing</source>
        <translation>COM%1 fehlt</translation>
    </message>
    <message>
        <source>COM%1 failed</source>
        <translation>COM%1 gestört</translation>
    </message>
    <message>
        <source>TTFF Test Configuration...</source>
        <translation>TTFF-Test einrichten...</translation>
    </message>
    <message>
        <source>Stop TTFF Test</source>
        <translation>TTFF-Test beenden</translation>
    </message>
    <message>
        <source>Receiver Configuration...</source>
        <translation>Empfänger-Konfiguration...</translation>
    </message>
    <message>
        <source>NMEA Configuration...</source>
        <translation>NMEA-Konfiguration...</translation>
    </message>
    <message>
        <source>Data Log...</source>
        <translation>Datenaufzeichnung...</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Network...</source>
        <translation>Netzwerk...</translation>
    </message>
    <message>
        <source>The port or network source that Port Reset opens; ports that exist are in bold</source>
        <translation>Der Port oder die Netzwerkquelle, die „Port neu öffnen“ öffnet; vorhandene Ports sind fett</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 gestört</translation>
    </message>
    <message>
        <source>Not connected; merrow tries again every %1 s</source>
        <translation>Nicht verbunden; merrow versucht es alle %1 s erneut</translation>
    </message>
    <message>
        <source>Network Source</source>
        <translation>Netzwerkquelle</translation>
    </message>
    <message>
        <source>An NMEA or SiRF stream, tcp://HOST:PORT, or a receiver gpsd shares, gpsd://HOST[:PORT]:</source>
        <translation>Ein NMEA- oder SiRF-Datenstrom, tcp://HOST:PORT, oder ein Empfänger, den gpsd teilt, gpsd://HOST[:PORT]:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not tcp://HOST:PORT or gpsd://HOST[:PORT].</source>
        <translation>„%1“ ist weder tcp://HOST:PORT noch gpsd://HOST[:PORT].</translation>
    </message>
    <message>
        <source>gpsd shares the receiver: it takes no resets from here</source>
        <translation>gpsd teilt den Empfänger: Neustarts nimmt er von hier nicht an</translation>
    </message>
</context>
<context>
    <name>merrow::NmeaConfigDialog</name>
    <message>
        <source>NMEA Configuration</source>
        <translation>NMEA-Konfiguration</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Sets the rate of every ticked sentence</source>
        <translation>Setzt das Intervall jedes angekreuzten Satzes</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <source>Interval (sec):</source>
        <translation>Intervall (s):</translation>
    </message>
    <message>
        <source>NMEA Sentences</source>
        <translation>NMEA-Sätze</translation>
    </message>
</context>
<context>
    <name>merrow::ReceiverConfigDialog</name>
    <message>
        <source>Receiver Configuration</source>
        <translation>Empfänger-Konfiguration</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Pelham Test</source>
        <translation>Pelham Test</translation>
    </message>
    <message>
        <source>Set parameter now?</source>
        <translation>Parameter jetzt setzen?</translation>
    </message>
</context>
<context>
    <name>merrow::SkyView</name>
    <message>
        <source>Satellites in view, north up: green used in the fix, blue tracked, red without signal</source>
        <translation>Sichtbare Satelliten, Norden oben: grün in der Positionsbestimmung genutzt, blau verfolgt, rot ohne Signal</translation>
    </message>
</context>
<context>
    <name>merrow::TtffConfigDialog</name>
    <message>
        <source>TTFF Test Configuration</source>
        <translation>TTFF-Test einrichten</translation>
    </message>
    <message>
        <source>Test Type</source>
        <translation>Testart</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Neustart</translation>
    </message>
    <message>
        <source>Fixes before reset:</source>
        <translation>Fix halten vor Neustart:</translation>
    </message>
    <message>
        <source>Reset freq (min):</source>
        <translation>Neustart alle (min):</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Log File</source>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Start Test</source>
        <translation>Test starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Merrow</source>
        <translation>Merrow</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Please, specify a valid test duration!</source>
        <translation>Bitte eine gültige Testdauer angeben!</translation>
    </message>
    <message>
        <source>Please, select the reset frequency type.</source>
        <translation>Bitte wählen, wann neu gestartet wird.</translation>
    </message>
    <message>
        <source>Cold Start</source>
        <translation>Kaltstart</translation>
    </message>
    <message>
        <source>Warm Start</source>
        <translation>Warmstart</translation>
    </message>
    <message>
        <source>Hot Start</source>
        <translation>Heißstart</translation>
    </message>
    <message>
        <source>BBRam test</source>
        <translation>BBRam-Test</translation>
    </message>
</context>
<context>
    <name>merrow::TtffHistogramView</name>
    <message>
        <source>No run ended.</source>
        <translation>Kein Durchlauf beendet.</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>ohne Fix</translation>
    </message>
</context>
<context>
    <name>merrow::TtffSummaryDialog</name>
    <message>
        <source>TTFF Test</source>
        <translation>TTFF-Test</translation>
    </message>
    <message>
        <source>The TTFF test has ended.</source>
        <translation>Der TTFF-Test ist beendet.</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Runs:</source>
        <translation>Durchläufe:</translation>
    </message>
    <message>
        <source>Minimum:</source>
        <translation>Minimum:</translation>
    </message>
    <message>
        <source>Median:</source>
        <translation>Median:</translation>
    </message>
    <message>
        <source>95th percentile:</source>
        <translation>95. Perzentil:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Maximum:</translation>
    </message>
    <message>
        <source>Median and percentile by nearest rank: each is the time of one run, and 95 % of the runs with a fix had it within the 95th percentile.</source>
        <translation>Median und Perzentil nach dem nächsten Rang: beide sind die Zeit eines Durchlaufs, und 95 % der Durchläufe mit Fix hatten ihn innerhalb des 95. Perzentils.</translation>
    </message>
    <message>
        <source>Runs by seconds to first fix:</source>
        <translation>Durchläufe nach Sekunden bis zum ersten Fix:</translation>
    </message>
    <message>
        <source>No run got a fix.</source>
        <translation>Kein Durchlauf kam zu einem Fix.</translation>
    </message>
    <message>
        <source>It was stopped before its first run ended.</source>
        <translation>Er wurde beendet, bevor sein erster Durchlauf zu Ende war.</translation>
    </message>
    <message>
        <source>Log: %1</source>
        <translation>Protokoll: %1</translation>
    </message>
    <message>
        <source>The log %1 could not be written.</source>
        <translation>Das Protokoll %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Runs as CSV: %1</source>
        <translation>Durchläufe als CSV: %1</translation>
    </message>
    <message>
        <source>The CSV file %1 could not be written.</source>
        <translation>Die CSV-Datei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Cold Start</source>
        <translation>Kaltstart</translation>
    </message>
    <message>
        <source>Warm Start</source>
        <translation>Warmstart</translation>
    </message>
    <message>
        <source>Hot Start</source>
        <translation>Heißstart</translation>
    </message>
    <message>
        <source>BBRam test</source>
        <translation>BBRam-Test</translation>
    </message>
    <message>
        <source>Reset:</source>
        <translation>Neustart:</translation>
    </message>
    <message>
        <source>Failed (no fix):</source>
        <translation>Ohne Fix:</translation>
    </message>
    <message>
        <source>Time to first fix of the runs with a fix</source>
        <translation>Zeit bis zum ersten Fix der Durchläufe mit Fix</translation>
    </message>
</context>
<context>
    <name>merrow::ValuePanel</name>
    <message>
        <source>TTFF:</source>
        <translation>TTFF:</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <source>No Fix</source>
        <translation>Kein Fix</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>TOW:</source>
        <translation>TOW:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Week:</source>
        <translation>Woche:</translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <source>Course:</source>
        <translation>Kurs:</translation>
    </message>
    <message>
        <source>HDOP:</source>
        <translation>HDOP:</translation>
    </message>
    <message>
        <source>PDOP:</source>
        <translation>PDOP:</translation>
    </message>
    <message>
        <source>Fix:</source>
        <translation>Fix:</translation>
    </message>
</context>
</TS>
