<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BLEApp</name>
    <message>
        <source>Readings are not being kept on disk (%1). They are all in the table: save them with Save Data.</source>
        <translation>Die Messwerte werden nicht auf der Festplatte gesichert (%1). Sie stehen alle in der Tabelle: Speichern Sie sie mit „Daten speichern“.</translation>
    </message>
    <message>
        <source>Readings are being kept on disk again.</source>
        <translation>Die Messwerte werden wieder auf der Festplatte gesichert.</translation>
    </message>
    <message>
        <source>Reconnecting stopped: Connect was pressed.</source>
        <translation>Automatische Neuverbindung beendet: „Verbinden“ wurde gedrückt.</translation>
    </message>
    <message>
        <source>no longer connected</source>
        <translation>nicht mehr verbunden</translation>
    </message>
    <message>
        <source>signal %1 dBm</source>
        <translation>Signal %1 dBm</translation>
    </message>
    <message>
        <source>signal not known</source>
        <translation>Signal unbekannt</translation>
    </message>
    <message>
        <source>Sensor %1
%2</source>
        <translation>Sensor %1
%2</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>&amp;Save Data…</source>
        <translation>&amp;Daten speichern…</translation>
    </message>
    <message>
        <source>Save &amp;Plot…</source>
        <translation>Dia&amp;gramm speichern…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>The sensor</source>
        <translation>Der Sensor</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Daten speichern</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>Daten löschen</translation>
    </message>
    <message>
        <source>Reconnect automatically</source>
        <translation>Automatisch neu verbinden</translation>
    </message>
    <message>
        <source>Reconnecting stopped.</source>
        <translation>Automatische Neuverbindung beendet.</translation>
    </message>
    <message>
        <source>Select patient, control or volunteer:</source>
        <translation>Patient(in), Kontrollperson oder Proband(in) wählen:</translation>
    </message>
    <message>
        <source>Enter study ID:</source>
        <translation>Studien-ID eingeben:</translation>
    </message>
    <message>
        <source>Study ID</source>
        <translation>Studien-ID</translation>
    </message>
    <message>
        <source>Study ID part %1</source>
        <translation>Studien-ID, Teil %1</translation>
    </message>
    <message>
        <source>Select skin type for measurement:</source>
        <translation>Hautbereich der Messung wählen:</translation>
    </message>
    <message>
        <source>Enter test number:</source>
        <translation>Testnummer eingeben:</translation>
    </message>
    <message>
        <source>Reconnecting</source>
        <translation>Automatische Neuverbindung</translation>
    </message>
    <message>
        <source>Readings in the table</source>
        <translation>Messwerte in der Tabelle</translation>
    </message>
    <message>
        <source>Whether readings are kept on disk</source>
        <translation>Ob die Messwerte auf der Festplatte gesichert werden</translation>
    </message>
    <message>
        <source>The link to the sensor was lost at %1. Reconnecting to %2 by itself.</source>
        <translation>Die Verbindung zum Sensor ist um %1 abgebrochen. Die Verbindung zu %2 wird automatisch wiederhergestellt.</translation>
    </message>
    <message>
        <source>The link to the sensor was lost at %1. Reconnecting to %2: attempt %3.</source>
        <translation>Die Verbindung zum Sensor ist um %1 abgebrochen. Automatische Neuverbindung mit %2: Versuch %3.</translation>
    </message>
    <message>
        <source>The link to the sensor was lost at %1 and was back %2 later; the readings go on in the same table.</source>
        <translation>Die Verbindung zum Sensor ist um %1 abgebrochen und stand %2 später wieder; die Messwerte gehen in derselben Tabelle weiter.</translation>
    </message>
    <message>
        <source>The link to the sensor was lost at %1 and could not be made again.</source>
        <translation>Die Verbindung zum Sensor ist um %1 abgebrochen und konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Recover Readings</source>
        <translation>Messwerte wiederherstellen</translation>
    </message>
    <message>
        <source>The journal %1 could not be read: %2. Nothing was recovered from it, and it was not deleted: %3.</source>
        <translation>Das Journal %1 konnte nicht gelesen werden: %2. Daraus wurde nichts wiederhergestellt, und es wurde nicht gelöscht: %3.</translation>
    </message>
    <message>
        <source>it is still in %1</source>
        <translation>Es liegt weiterhin in %1</translation>
    </message>
    <message>
        <source>it is kept in %1</source>
        <translation>Es wird in %1 aufbewahrt</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV-Dateien</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>The file %1 cannot be opened: %2.</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>About BLE Device Interface</source>
        <translation>Über BLE Device Interface</translation>
    </message>
    <message>
        <source>&lt;h3&gt;BLE Device Interface %1&lt;/h3&gt;&lt;p&gt;Collects the readings of a capacitive skin sensor over Bluetooth Low Energy and saves them as CSV files.&lt;/p&gt;&lt;p&gt;Running on Qt %2.&lt;/p&gt;&lt;p&gt;Licensed under the MIT License.&lt;/p&gt;&lt;p&gt;Readings not yet saved are kept in %3&lt;/p&gt;</source>
        <translation>&lt;h3&gt;BLE Device Interface %1&lt;/h3&gt;&lt;p&gt;Erfasst die Messwerte eines kapazitiven Hautsensors über Bluetooth Low Energy und speichert sie als CSV-Dateien.&lt;/p&gt;&lt;p&gt;Läuft mit Qt %2.&lt;/p&gt;&lt;p&gt;Lizenziert unter der MIT-Lizenz.&lt;/p&gt;&lt;p&gt;Noch nicht gespeicherte Messwerte werden in %3 gesichert.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>The readings could not be saved to %1: %2</source>
        <translation>Die Messwerte konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Data saved successfully</source>
        <translation>Daten erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>PNG images</source>
        <translation>PNG-Bilder</translation>
    </message>
    <message>
        <source>Save Plot</source>
        <translation>Diagramm speichern</translation>
    </message>
    <message>
        <source>The plot could not be saved to %1.</source>
        <translation>Das Diagramm konnte nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Notiz:</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Add Note</source>
        <translation>Notiz hinzufügen</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>

Person: %1. Study ID: %2. Skin type: %3. Test number: %4.</source>
        <translation>

Person: %1. Studien-ID: %2. Hautbereich: %3. Testnummer: %4.</translation>
    </message>
    <message>
        <source>The readings were saved, but their record %1 was not: %2.</source>
        <translation>Die Messwerte wurden gespeichert, ihr Protokoll %1 aber nicht: %2.</translation>
    </message>
    <message>
        <source> They were saved; notes added since were not.</source>
        <translation> Sie waren gespeichert; seither hinzugefügte Notizen nicht.</translation>
    </message>
    <message numerus="yes">
        <source>The disk is slow: the last %Ln readings are not on disk yet.</source>
        <translation>
            <numerusform>Die Festplatte ist langsam: Der letzte Messwert ist noch nicht gesichert.</numerusform>
            <numerusform>Die Festplatte ist langsam: Die letzten %Ln Messwerte sind noch nicht gesichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The program ended before the readings of a collection were saved.

Recover the %Ln readings of the collection that began at %1?</source>
        <translation>
            <numerusform>Das Programm wurde beendet, bevor die Messwerte einer Messreihe gespeichert waren.

Den Messwert der Messreihe wiederherstellen, die am %1 begann?</numerusform>
            <numerusform>Das Programm wurde beendet, bevor die Messwerte einer Messreihe gespeichert waren.

Die %Ln Messwerte der Messreihe wiederherstellen, die am %1 begann?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %Ln of them were not saved.</source>
        <translation>
            <numerusform> %Ln davon war nicht gespeichert.</numerusform>
            <numerusform> %Ln davon waren nicht gespeichert.</numerusform>
        </translation>
    </message>
    <message>
        <source>A note holds at most %L1 characters: what goes past them is left out.</source>
        <translation>Eine Notiz fasst höchstens %L1 Zeichen: was darüber hinausgeht, wird weggelassen.</translation>
    </message>
    <message>
        <source>Clear the notes added since the last save? They are not saved.</source>
        <translation>Die seit dem letzten Speichern hinzugefügten Notizen löschen? Sie sind nicht gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>Clear all %Ln readings?</source>
        <translation>
            <numerusform>Den Messwert löschen?</numerusform>
            <numerusform>Alle %Ln Messwerte löschen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> None of them are saved.</source>
        <translation>
            <numerusform> Er ist nicht gespeichert.</numerusform>
            <numerusform> Keiner davon ist gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %Ln of them are not saved.</source>
        <translation>
            <numerusform> %Ln davon ist nicht gespeichert.</numerusform>
            <numerusform> %Ln davon sind nicht gespeichert.</numerusform>
        </translation>
    </message>
    <message>
        <source> The notes added since the last save are not saved.</source>
        <translation> Die seit dem letzten Speichern hinzugefügten Notizen sind nicht gespeichert.</translation>
    </message>
    <message>
        <source> The notes added since the last save are not saved either.</source>
        <translation> Auch die seit dem letzten Speichern hinzugefügten Notizen sind nicht gespeichert.</translation>
    </message>
    <message>
        <source>Save the notes added since the last save before closing?</source>
        <translation>Die seit dem letzten Speichern hinzugefügten Notizen vor dem Schließen speichern?</translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings and the notes that are not saved before closing?</source>
        <translation>
            <numerusform>Den Messwert und die Notizen, die nicht gespeichert sind, vor dem Schließen speichern?</numerusform>
            <numerusform>Die %Ln Messwerte und die Notizen, die nicht gespeichert sind, vor dem Schließen speichern?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings that are not saved before closing?</source>
        <translation>
            <numerusform>Den nicht gespeicherten Messwert vor dem Schließen speichern?</numerusform>
            <numerusform>Die %Ln nicht gespeicherten Messwerte vor dem Schließen speichern?</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a date, then a time of day</comment>
        <translation>%1 um %2</translation>
    </message>
    <message numerus="yes">
        <source>The program ended before the readings of a collection were saved.

Recover the %Ln readings of the collection that began at an unknown time?</source>
        <translation>
            <numerusform>Das Programm wurde beendet, bevor die Messwerte einer Messreihe gespeichert waren.

Den Messwert der Messreihe wiederherstellen, die zu einem unbekannten Zeitpunkt begann?</numerusform>
            <numerusform>Das Programm wurde beendet, bevor die Messwerte einer Messreihe gespeichert waren.

Die %Ln Messwerte der Messreihe wiederherstellen, die zu einem unbekannten Zeitpunkt begann?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> It holds %Ln notes.</source>
        <translation>
            <numerusform> Die Messreihe enthält %Ln Notiz.</numerusform>
            <numerusform> Die Messreihe enthält %Ln Notizen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>Messende Person:</translation>
    </message>
    <message>
        <source> Operator: %1.</source>
        <translation> Messende Person: %1.</translation>
    </message>
    <message>
        <source>Open &amp;Study…</source>
        <translation>&amp;Studie öffnen…</translation>
    </message>
    <message>
        <source>Open Study</source>
        <translation>Studie öffnen</translation>
    </message>
    <message>
        <source>&amp;Export Report…</source>
        <translation>Bericht e&amp;xportieren…</translation>
    </message>
    <message>
        <source>PDF files</source>
        <translation>PDF-Dateien</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Bericht exportieren</translation>
    </message>
    <message>
        <source>The report could not be saved to %1: %2</source>
        <translation>Der Bericht konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The report was saved to %1.</source>
        <translation>Der Bericht wurde in %1 gespeichert.</translation>
    </message>
    <message>
        <source>The plot could not be saved to %1: %2</source>
        <translation>Das Diagramm konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Plot saved to %1.</source>
        <translation>Diagramm gespeichert unter %1.</translation>
    </message>
    <message>
        <source> The notes and exclusions made since the last save are not saved.</source>
        <translation> Die seit dem letzten Speichern hinzugefügten Notizen und Ausschlüsse sind nicht gespeichert.</translation>
    </message>
    <message>
        <source> The notes and exclusions made since the last save are not saved either.</source>
        <translation> Auch die seit dem letzten Speichern hinzugefügten Notizen und Ausschlüsse sind nicht gespeichert.</translation>
    </message>
    <message>
        <source> The exclusions made since the last save are not saved.</source>
        <translation> Die seit dem letzten Speichern vorgenommenen Ausschlüsse sind nicht gespeichert.</translation>
    </message>
    <message>
        <source> The exclusions made since the last save are not saved either.</source>
        <translation> Auch die seit dem letzten Speichern vorgenommenen Ausschlüsse sind nicht gespeichert.</translation>
    </message>
    <message>
        <source>Save the notes and exclusions made since the last save before closing?</source>
        <translation>Die seit dem letzten Speichern hinzugefügten Notizen und Ausschlüsse vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Save the exclusions made since the last save before closing?</source>
        <translation>Die seit dem letzten Speichern vorgenommenen Ausschlüsse vor dem Schließen speichern?</translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings and the notes and exclusions that are not saved before closing?</source>
        <translation>
            <numerusform>Den Messwert und die Notizen und Ausschlüsse, die nicht gespeichert sind, vor dem Schließen speichern?</numerusform>
            <numerusform>Die %Ln Messwerte und die Notizen und Ausschlüsse, die nicht gespeichert sind, vor dem Schließen speichern?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings and the exclusions that are not saved before closing?</source>
        <translation>
            <numerusform>Den Messwert und die Ausschlüsse, die nicht gespeichert sind, vor dem Schließen speichern?</numerusform>
            <numerusform>Die %Ln Messwerte und die Ausschlüsse, die nicht gespeichert sind, vor dem Schließen speichern?</numerusform>
        </translation>
    </message>
    <message>
        <source> They were saved; notes and exclusions made since were not.</source>
        <translation> Sie waren gespeichert; seither hinzugefügte Notizen und Ausschlüsse nicht.</translation>
    </message>
    <message>
        <source> They were saved; exclusions made since were not.</source>
        <translation> Sie waren gespeichert; seither vorgenommene Ausschlüsse nicht.</translation>
    </message>
    <message>
        <source> It holds %1 and %2.</source>
        <translation> Die Messreihe enthält %1 und %2.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln notes</source>
        <translation>
            <numerusform>%Ln Notiz</numerusform>
            <numerusform>%Ln Notizen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln exclusions</source>
        <translation>
            <numerusform>%Ln Ausschluss</numerusform>
            <numerusform>%Ln Ausschlüsse</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> It holds %Ln exclusions.</source>
        <translation>
            <numerusform> Die Messreihe enthält %Ln Ausschluss.</numerusform>
            <numerusform> Die Messreihe enthält %Ln Ausschlüsse.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 °C</source>
        <translation>%1 °C</translation>
    </message>
    <message>
        <source>humidity %1 %</source>
        <translation>Luftfeuchte %1 %</translation>
    </message>
    <message>
        <source>acclimatised %1 min</source>
        <translation>akklimatisiert %1 min</translation>
    </message>
    <message>
        <source> Room: %1.</source>
        <translation> Raum: %1.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the room&apos;s conditions in a sentence</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>&amp;Measure for Study…</source>
        <translation>Für Studie &amp;messen…</translation>
    </message>
    <message>
        <source>Person:</source>
        <translation>Person der Studie:</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Person der Studie</translation>
    </message>
    <message>
        <source>Leave Study</source>
        <translation>Studie verlassen</translation>
    </message>
    <message>
        <source>Measure for Study</source>
        <translation>Für Studie messen</translation>
    </message>
    <message>
        <source>Study: %1</source>
        <translation>Studie: %1</translation>
    </message>
    <message>
        <source>The study folder cannot be read: %1.</source>
        <translation>Der Ordner der Studie kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The study plan cannot be used: %1</source>
        <translation>Der Studienplan kann nicht verwendet werden: %1</translation>
    </message>
    <message>
        <source>Room (°C):</source>
        <translation>Raum (°C):</translation>
    </message>
    <message>
        <source>Room temperature</source>
        <translation>Raumtemperatur</translation>
    </message>
    <message>
        <source>Humidity (%):</source>
        <translation>Luftfeuchte (%):</translation>
    </message>
    <message>
        <source>Relative humidity</source>
        <translation>Relative Luftfeuchte</translation>
    </message>
    <message>
        <source>Acclimatised (min):</source>
        <translation>Akklimatisiert (min):</translation>
    </message>
    <message>
        <source>Acclimatisation</source>
        <translation>Akklimatisierung</translation>
    </message>
</context>
<context>
    <name>CapacitancePlot</name>
    <message>
        <source>Capacitance plot</source>
        <translation>Kapazitätsdiagramm</translation>
    </message>
    <message>
        <source>Reading number</source>
        <translation>Nummer des Messwerts</translation>
    </message>
    <message>
        <source>Follow the newest readings</source>
        <translation>Den neuesten Messwerten folgen</translation>
    </message>
    <message>
        <source>Save plot as PNG image...</source>
        <translation>Diagramm als PNG-Bild speichern...</translation>
    </message>
    <message>
        <source>Excluded readings</source>
        <translation>Ausgeschlossene Messwerte</translation>
    </message>
    <message>
        <source>Sensor removal notice</source>
        <translation>Hinweis: Sensor abnehmen</translation>
    </message>
    <message>
        <source>Link lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Program ended; recovered</source>
        <translation>Programm beendet; wiederhergestellt</translation>
    </message>
</context>
<context>
    <name>ExcludedRows</name>
    <message>
        <source>Excluded: %1</source>
        <translation>Ausgeschlossen: %1</translation>
    </message>
    <message>
        <source>Sensor slipped</source>
        <translation>Sensor verrutscht</translation>
    </message>
    <message>
        <source>Patient moved</source>
        <translation>Patient(in) hat sich bewegt</translation>
    </message>
    <message>
        <source>Poor skin contact</source>
        <translation>Schlechter Hautkontakt</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Anderer Grund</translation>
    </message>
</context>
<context>
    <name>ExclusionActions</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Exclude Readings…</source>
        <translation>Messwerte &amp;ausschließen…</translation>
    </message>
    <message>
        <source>&amp;Include Readings</source>
        <translation>Messwerte &amp;einbeziehen</translation>
    </message>
    <message>
        <source>Exclude &amp;Set…</source>
        <translation>&amp;Satz ausschließen…</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>Messwert %1</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>Readings %1 (%Ln readings)</source>
        <translation>
            <numerusform>Messwerte %1 (%Ln Messwert)</numerusform>
            <numerusform>Messwerte %1 (%Ln Messwerte)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, %Ln selected</source>
        <translation>
            <numerusform>%1, %Ln ausgewählt</numerusform>
            <numerusform>%1, %Ln ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, reading %2 selected</source>
        <translation>%1, Messwert %2 ausgewählt</translation>
    </message>
    <message>
        <source>%1, %2 to %3 selected</source>
        <translation>%1, %2 bis %3 ausgewählt</translation>
    </message>
</context>
<context>
    <name>ExclusionDialog</name>
    <message>
        <source>Exclude Readings</source>
        <translation>Messwerte ausschließen</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>&amp;Reason:</source>
        <translation>&amp;Grund:</translation>
    </message>
    <message>
        <source>&amp;Details:</source>
        <translation>&amp;Einzelheiten:</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>Ausschließen</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>it is a link</source>
        <translation>es ist eine Verknüpfung</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is larger than any such file</source>
        <translation>es ist größer als jede solche Datei</translation>
    </message>
    <message>
        <source>no new file may be made in the folder %1 (%2)</source>
        <translation>im Ordner %1 darf keine neue Datei angelegt werden (%2)</translation>
    </message>
    <message>
        <source>only %1 of its %2 bytes reached the disk</source>
        <translation>nur %1 ihrer %2 Bytes erreichten den Datenträger</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the folder %1 cannot be closed to other users (%2)</source>
        <translation>der Ordner %1 kann nicht vor anderen Benutzern geschützt werden (%2)</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>its description is not readable (%1)</source>
        <translation>seine Beschreibung ist nicht lesbar (%1)</translation>
    </message>
    <message>
        <source>it is of format %1, which this version of the program does not read</source>
        <translation>es hat das Format %1, das diese Version des Programms nicht liest</translation>
    </message>
    <message>
        <source>its description has no %1</source>
        <translation>seiner Beschreibung fehlt „%1“</translation>
    </message>
    <message>
        <source>its description has a damaged start time</source>
        <translation>seine Beschreibung hat eine beschädigte Startzeit</translation>
    </message>
    <message>
        <source>its description has no start time</source>
        <translation>seiner Beschreibung fehlt die Startzeit</translation>
    </message>
    <message>
        <source>its description has no count of saved readings</source>
        <translation>seiner Beschreibung fehlt die Zahl der gespeicherten Messwerte</translation>
    </message>
    <message>
        <source>its description has no study ID</source>
        <translation>seiner Beschreibung fehlt die Studien-ID</translation>
    </message>
    <message>
        <source>its description has damaged sensor-removal marks</source>
        <translation>seine Beschreibung hat beschädigte Markierungen der Sensorabnahme</translation>
    </message>
    <message>
        <source>its description has damaged marks of the link&apos;s losses</source>
        <translation>seine Beschreibung hat beschädigte Markierungen der Verbindungsabbrüche</translation>
    </message>
    <message>
        <source>its description has a damaged list of sensors</source>
        <translation>seine Beschreibung hat eine beschädigte Liste der Sensoren</translation>
    </message>
    <message>
        <source>sent-text line %1 is not one this program writes</source>
        <translation>die Zeile %1 der gesendeten Texte ist keine, die dieses Programm schreibt</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>its description is missing</source>
        <translation>seine Beschreibung fehlt</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot lock %1</source>
        <translation>%1 kann nicht gesperrt werden</translation>
    </message>
    <message>
        <source>cannot put on disk %1: %2</source>
        <translation>%1 kann nicht auf die Festplatte geschrieben werden: %2</translation>
    </message>
    <message>
        <source>its description has a damaged list of events</source>
        <translation>seine Beschreibung hat eine beschädigte Liste der Ereignisse</translation>
    </message>
    <message>
        <source>its arrival times go back at reading %1</source>
        <translation>seine Ankunftszeiten gehen bei Messwert %1 zurück</translation>
    </message>
    <message>
        <source>cannot put the folder %1 on disk</source>
        <translation>der Ordner %1 kann nicht auf die Festplatte geschrieben werden</translation>
    </message>
    <message>
        <source>its description is not a JSON object</source>
        <translation>seine Beschreibung ist kein JSON-Objekt</translation>
    </message>
    <message>
        <source>its description has damaged study fields</source>
        <translation>seine Beschreibung hat beschädigte Studienangaben</translation>
    </message>
    <message>
        <source>cannot read %1: it is larger than any journal file</source>
        <translation>%1 kann nicht gelesen werden: es ist größer als jede Journaldatei</translation>
    </message>
</context>
<context>
    <name>LinkController</name>
    <message>
        <source>The sensor of the readings in the table, %1, did not answer, but another sensor named %2 did: %3%4.

Connect to the other sensor? Its readings would join the same table, after those of %1.</source>
        <translation>Der Sensor der Messwerte in der Tabelle, %1, hat nicht geantwortet, wohl aber ein anderer Sensor namens %2: %3%4.

Mit dem anderen Sensor verbinden? Seine Messwerte kämen in dieselbe Tabelle, nach denen von %1.</translation>
    </message>
    <message>
        <source>Could not find device %1</source>
        <translation>Gerät %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Could not find device %1 at %2, the sensor of the readings in the table. Check that it is switched on and near this computer, then press Connect again.</source>
        <translation>Gerät %1 mit der Adresse %2, der Sensor der Messwerte in der Tabelle, wurde nicht gefunden. Prüfen Sie, ob er eingeschaltet ist und in der Nähe dieses Computers liegt, und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln minutes</source>
        <translation>
            <numerusform>%Ln Minute</numerusform>
            <numerusform>%Ln Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Device Not Found</source>
        <translation>Gerät nicht gefunden</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Disconnection Error</source>
        <translation>Fehler beim Trennen</translation>
    </message>
    <message>
        <source>Device not connected</source>
        <translation>Gerät nicht verbunden</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The sensor %1 could not be reached again within %2 of the link&apos;s loss at %3. %4</source>
        <translation>Der Sensor %1 war innerhalb von %2 nach dem Verbindungsabbruch um %3 nicht wieder erreichbar. %4</translation>
    </message>
    <message>
        <source>No attempt could be made.</source>
        <translation>Es konnte kein Versuch unternommen werden.</translation>
    </message>
</context>
<context>
    <name>LinkMessages</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>This computer&apos;s Bluetooth service stopped. Press Connect again.</source>
        <translation>Der Bluetooth-Dienst dieses Computers wurde beendet. Drücken Sie erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>This computer offers no Bluetooth the program can use.</source>
        <translation>Dieser Computer bietet kein Bluetooth, das das Programm nutzen kann.</translation>
    </message>
    <message>
        <source>This device does not send the sensor&apos;s readings. Check that it is the sensor, then press Connect again.</source>
        <translation>Dieses Gerät sendet nicht die Messwerte des Sensors. Prüfen Sie, ob es der Sensor ist, und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>Could not connect to the sensor. Check that it is switched on and near this computer, then press Connect again.</source>
        <translation>Die Verbindung zum Sensor kam nicht zustande. Prüfen Sie, ob er eingeschaltet ist und in der Nähe dieses Computers liegt, und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>The sensor connected but did not list its services. Switch it off and on, then press Connect again.</source>
        <translation>Der Sensor hat sich verbunden, aber seine Dienste nicht aufgeführt. Schalten Sie ihn aus und wieder ein und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>The sensor did not finish connecting. Check that it is switched on and near this computer, then press Connect again.</source>
        <translation>Der Sensor hat die Verbindung nicht vollendet. Prüfen Sie, ob er eingeschaltet ist und in der Nähe dieses Computers liegt, und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>The sensor went away while connecting. Bring it near this computer, then press Connect again.</source>
        <translation>Der Sensor ist während des Verbindens verschwunden. Bringen Sie ihn in die Nähe dieses Computers und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>The link to the sensor went down. Press Connect again.</source>
        <translation>Die Verbindung zum Sensor ist abgebrochen. Drücken Sie erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>The connection was cancelled.</source>
        <translation>Das Verbinden wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The sensor is not connected. Press Connect first.</source>
        <translation>Der Sensor ist nicht verbunden. Drücken Sie zuerst „Verbinden“.</translation>
    </message>
    <message>
        <source>This device does not send the sensor&apos;s readings.</source>
        <translation>Dieses Gerät sendet nicht die Messwerte des Sensors.</translation>
    </message>
    <message>
        <source>The sensor did not answer the request to start sending readings. Press Stop, then Start again.</source>
        <translation>Der Sensor hat auf die Bitte, mit dem Senden der Messwerte zu beginnen, nicht geantwortet. Drücken Sie „Anhalten“ und dann erneut „Starten“.</translation>
    </message>
    <message>
        <source>The sensor did not answer the request to stop sending readings; readings it still sends are kept. Disconnect to stop them.</source>
        <translation>Der Sensor hat auf die Bitte, das Senden der Messwerte zu beenden, nicht geantwortet; Messwerte, die er noch sendet, werden behalten. Trennen Sie die Verbindung, um sie zu beenden.</translation>
    </message>
    <message>
        <source>The sensor refused to start sending readings. Press Stop, then Start again; if that fails too, switch the sensor off and on.</source>
        <translation>Der Sensor hat abgelehnt, mit dem Senden der Messwerte zu beginnen. Drücken Sie „Anhalten“ und dann erneut „Starten“; gelingt auch das nicht, schalten Sie den Sensor aus und wieder ein.</translation>
    </message>
    <message>
        <source>The sensor refused to stop sending readings; readings it still sends are kept. Disconnect to stop them.</source>
        <translation>Der Sensor hat abgelehnt, das Senden der Messwerte zu beenden; Messwerte, die er noch sendet, werden behalten. Trennen Sie die Verbindung, um sie zu beenden.</translation>
    </message>
    <message>
        <source>the connection request failed or got no answer</source>
        <translation>die Verbindungsanfrage ist fehlgeschlagen oder blieb unbeantwortet</translation>
    </message>
    <message>
        <source>the system does not know the device; scan again</source>
        <translation>das System kennt das Gerät nicht; erneut suchen</translation>
    </message>
    <message>
        <source>no usable Bluetooth adapter</source>
        <translation>kein nutzbarer Bluetooth-Adapter</translation>
    </message>
    <message>
        <source>the device closed the connection</source>
        <translation>das Gerät hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>this program may not use Bluetooth</source>
        <translation>dieses Programm darf Bluetooth nicht nutzen</translation>
    </message>
    <message>
        <source>the device refused the change</source>
        <translation>das Gerät hat die Änderung abgelehnt</translation>
    </message>
    <message>
        <source>the service is not ready</source>
        <translation>der Dienst ist nicht bereit</translation>
    </message>
    <message>
        <source>the request failed</source>
        <translation>die Anfrage ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1: no Bluetooth support</source>
        <translation>%1: keine Bluetooth-Unterstützung</translation>
    </message>
    <message>
        <source>%1: no characteristic %2</source>
        <translation>%1: keine Charakteristik %2</translation>
    </message>
    <message>
        <source>%1: services not resolved within %2</source>
        <translation>%1: Dienste nicht innerhalb von %2 ermittelt</translation>
    </message>
    <message>
        <source>%1: connection not completed within %2</source>
        <translation>%1: Verbindung nicht innerhalb von %2 hergestellt</translation>
    </message>
    <message>
        <source>%1: the Bluetooth service went away</source>
        <translation>%1: der Bluetooth-Dienst ist verschwunden</translation>
    </message>
    <message>
        <source>%1: link lost while connecting</source>
        <translation>%1: Verbindung während des Verbindens verloren</translation>
    </message>
    <message>
        <source>%1: link lost</source>
        <translation>%1: Verbindung verloren</translation>
    </message>
    <message>
        <source>%1: closed while connecting</source>
        <translation>%1: während des Verbindens geschlossen</translation>
    </message>
    <message>
        <source>%1: not connected</source>
        <translation>%1: nicht verbunden</translation>
    </message>
    <message>
        <source>%1: characteristic %2 cannot notify</source>
        <translation>%1: Charakteristik %2 kann keine Benachrichtigungen senden</translation>
    </message>
    <message>
        <source>%1 on %2: no answer within %3</source>
        <translation>%1 an %2: keine Antwort innerhalb von %3</translation>
    </message>
    <message>
        <source>%1 on %2: %3</source>
        <translation>%1 an %2: %3</translation>
    </message>
    <message>
        <source>Bluetooth is switched off. Switch it on, then press Connect again.</source>
        <translation>Bluetooth ist ausgeschaltet. Schalten Sie es ein und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>No Bluetooth adapter found. Plug one in or switch it on, then press Connect again.</source>
        <translation>Kein Bluetooth-Adapter gefunden. Stecken Sie einen ein oder schalten Sie ihn ein und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>Scanning for the sensor failed. Check that this computer&apos;s Bluetooth is present and switched on, then press Connect again. (%1)</source>
        <translation>Die Suche nach dem Sensor ist fehlgeschlagen. Prüfen Sie, ob dieser Computer Bluetooth hat und es eingeschaltet ist, und drücken Sie dann erneut „Verbinden“. (%1)</translation>
    </message>
    <message>
        <source>This program may not use Bluetooth. Allow it in System Settings, Privacy &amp; Security, Bluetooth, then press Connect again.</source>
        <translation>Dieses Programm darf Bluetooth nicht nutzen. Erlauben Sie es in den Systemeinstellungen unter „Datenschutz &amp; Sicherheit“, „Bluetooth“, und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>This program may not use Bluetooth. Allow it in this computer&apos;s Bluetooth or privacy settings, then press Connect again.</source>
        <translation>Dieses Programm darf Bluetooth nicht nutzen. Erlauben Sie es in den Bluetooth- oder Datenschutzeinstellungen dieses Computers und drücken Sie dann erneut „Verbinden“.</translation>
    </message>
    <message>
        <source>Unknown device %1: scan for it first</source>
        <translation>Unbekanntes Gerät %1: zuerst danach suchen</translation>
    </message>
</context>
<context>
    <name>NextTest</name>
    <message>
        <source>Test %1 of this person&apos;s non-lesional skin is already saved (%2). Save it as test %3 instead?</source>
        <translation>Test %1 der nicht läsionalen Haut dieser Person ist schon gespeichert (%2). Stattdessen als Test %3 speichern?</translation>
    </message>
    <message>
        <source>Test %1 of this person&apos;s lesional skin is already saved (%2). Save it as test %3 instead?</source>
        <translation>Test %1 der läsionalen Haut dieser Person ist schon gespeichert (%2). Stattdessen als Test %3 speichern?</translation>
    </message>
    <message>
        <source>Save as Test %1</source>
        <translation>Als Test %1 speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 is not in the study plan.</source>
        <translation>%1 steht nicht im Studienplan.</translation>
    </message>
    <message>
        <source>The study ID is still %1.</source>
        <translation>Die Studien-ID ist noch %1.</translation>
    </message>
    <message>
        <source>No operator is entered.</source>
        <translation>Keine messende Person eingetragen.</translation>
    </message>
</context>
<context>
    <name>NotesModel</name>
    <message>
        <source>after reading %1, %2: %3</source>
        <translation>nach Messwert %1, um %2: %3</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Sensor removal notice</source>
        <translation>Hinweis: Sensor abnehmen</translation>
    </message>
    <message>
        <source>Link lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>Link back</source>
        <translation>Verbindung wieder da</translation>
    </message>
    <message>
        <source>Collection started</source>
        <translation>Messreihe gestartet</translation>
    </message>
    <message>
        <source>Collection stopped</source>
        <translation>Messreihe gestoppt</translation>
    </message>
    <message>
        <source>Program ended; recovered</source>
        <translation>Programm beendet; wiederhergestellt</translation>
    </message>
    <message>
        <source>Readings %1 to %2 excluded: %3</source>
        <translation>Messwerte %1 bis %2 ausgeschlossen: %3</translation>
    </message>
    <message>
        <source>Readings %1 to %2 included again: %3</source>
        <translation>Messwerte %1 bis %2 wieder einbezogen: %3</translation>
    </message>
    <message>
        <source>Sensor %1 from here</source>
        <translation>Sensor %1 ab hier</translation>
    </message>
    <message>
        <source>Show all events</source>
        <translation>Alle Ereignisse zeigen</translation>
    </message>
    <message>
        <source>Reading %1 excluded: %2</source>
        <translation>Messwert %1 ausgeschlossen: %2</translation>
    </message>
    <message>
        <source>Reading %1 included again: %2</source>
        <translation>Messwert %1 wieder einbezogen: %2</translation>
    </message>
    <message numerus="yes">
        <source>… (%n more characters in the record)</source>
        <translation>
            <numerusform>… (%n weiteres Zeichen im Protokoll)</numerusform>
            <numerusform>… (%n weitere Zeichen im Protokoll)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Recover Readings</source>
        <translation>Messwerte wiederherstellen</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Another Sensor</source>
        <translation>Ein anderer Sensor</translation>
    </message>
    <message>
        <source>Connect to the Other Sensor</source>
        <translation>Mit dem anderen Sensor verbinden</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>Daten löschen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save Record</source>
        <translation>Protokoll speichern</translation>
    </message>
</context>
<context>
    <name>ReadingField</name>
    <message>
        <source>Pressure Level:</source>
        <translation>Druckstufe:</translation>
    </message>
    <message>
        <source>Pressure Level</source>
        <translation>Druckstufe</translation>
    </message>
    <message>
        <source>Pressure Value</source>
        <translation>Druckwert</translation>
    </message>
    <message>
        <source>Raw Data</source>
        <translation>Rohdaten</translation>
    </message>
    <message>
        <source>Sensor Capacitance (pF)</source>
        <translation>Sensorkapazität (pF)</translation>
    </message>
    <message>
        <source>30 readings received! Please remove sensor.</source>
        <translation>30 Messwerte empfangen! Bitte den Sensor abnehmen.</translation>
    </message>
    <message>
        <source>Arrival (s)</source>
        <translation>Ankunft (s)</translation>
    </message>
</context>
<context>
    <name>ReadingsArea</name>
    <message>
        <source>Readings</source>
        <translation>Messwerte</translation>
    </message>
    <message numerus="yes">
        <source>%Ln readings</source>
        <translation>
            <numerusform>%Ln Messwert</numerusform>
            <numerusform>%Ln Messwerte</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReadingsCsvReader</name>
    <message>
        <source>line %1 has a quoted field that goes on after its closing quote</source>
        <translation>Zeile %1 hat ein Feld in Anführungszeichen, das nach dem schließenden Anführungszeichen weitergeht</translation>
    </message>
    <message>
        <source>line %1: its pressure level is not UTF-8 text</source>
        <translation>Zeile %1: ihre Druckstufe ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>line %1: its pressure level %2 is not quoted as Save Data quotes it</source>
        <translation>Zeile %1: ihre Druckstufe %2 steht nicht so in Anführungszeichen, wie „Daten speichern“ sie setzt</translation>
    </message>
    <message>
        <source>line %1: its pressure value %2 is not a whole number</source>
        <translation>Zeile %1: ihr Druckwert %2 ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>line %1: its pressure value %2 is not written as Save Data writes it</source>
        <translation>Zeile %1: ihr Druckwert %2 ist nicht so geschrieben, wie „Daten speichern“ ihn schreibt</translation>
    </message>
    <message>
        <source>line %1: its raw count %2 is not a whole number</source>
        <translation>Zeile %1: ihr Rohwert %2 ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>line %1: its raw count %2 is not written as Save Data writes it</source>
        <translation>Zeile %1: ihr Rohwert %2 ist nicht so geschrieben, wie „Daten speichern“ ihn schreibt</translation>
    </message>
    <message>
        <source>line %1: its capacitance %2 is not a number</source>
        <translation>Zeile %1: ihre Kapazität %2 ist keine Zahl</translation>
    </message>
    <message>
        <source>line %1: its capacitance %2 is not written as Save Data writes it</source>
        <translation>Zeile %1: ihre Kapazität %2 ist nicht so geschrieben, wie „Daten speichern“ sie schreibt</translation>
    </message>
    <message>
        <source>line %1 is not the column headings of a readings file (%2)</source>
        <translation>Zeile %1 ist nicht die Spaltenüberschrift einer Messwertdatei (%2)</translation>
    </message>
    <message>
        <source>line %1 is longer than any line of a readings file</source>
        <translation>Zeile %1 ist länger als jede Zeile einer Messwertdatei</translation>
    </message>
    <message>
        <source>line %1 does not end as this program ends lines</source>
        <translation>Zeile %1 endet nicht so, wie dieses Programm Zeilen beendet</translation>
    </message>
    <message>
        <source>line %1 has 1 field, not the 4 of a reading</source>
        <translation>Zeile %1 hat 1 Feld, nicht die 4 eines Messwerts</translation>
    </message>
    <message>
        <source>line %1 has %2 fields, not the 4 of a reading</source>
        <translation>Zeile %1 hat %2 Felder, nicht die 4 eines Messwerts</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>line %1 is cut short: the file ends inside it</source>
        <translation>Zeile %1 ist abgeschnitten: die Datei endet mitten in ihr</translation>
    </message>
    <message>
        <source>line %1 ends with a carriage return alone, as in an old Mac file; the lines of a readings file end with a line feed, or a carriage return and a line feed</source>
        <translation>Zeile %1 endet allein mit einem Wagenrücklauf, wie in einer alten Mac-Datei; die Zeilen einer Messwertdatei enden mit einem Zeilenvorschub oder mit Wagenrücklauf und Zeilenvorschub</translation>
    </message>
</context>
<context>
    <name>ReadingsTableModel</name>
    <message>
        <source>does not follow from the raw count (%1 gives %2)</source>
        <translation>folgt nicht aus dem Rohwert (%1 ergibt %2)</translation>
    </message>
    <message>
        <source>does not follow from the raw count (%1 gives no capacitance)</source>
        <translation>folgt nicht aus dem Rohwert (%1 ergibt keine Kapazität)</translation>
    </message>
</context>
<context>
    <name>Record</name>
    <message>
        <source>it is not readable (%1)</source>
        <translation>es ist nicht lesbar (%1)</translation>
    </message>
    <message>
        <source>it is of a format this version does not read</source>
        <translation>es hat ein Format, das diese Version nicht liest</translation>
    </message>
    <message>
        <source>it has other keys than a record has</source>
        <translation>es hat andere Schlüssel als ein Protokoll</translation>
    </message>
    <message>
        <source>a file of that name is there that is not such a record</source>
        <translation>dort liegt eine Datei dieses Namens, die kein solches Protokoll ist</translation>
    </message>
    <message>
        <source>it is not a JSON object</source>
        <translation>es ist kein JSON-Objekt</translation>
    </message>
    <message>
        <source>its entry &quot;%1&quot; is damaged</source>
        <translation>sein Eintrag „%1“ ist beschädigt</translation>
    </message>
    <message>
        <source>its first arrival is not when it says it started</source>
        <translation>seine erste Ankunftszeit ist nicht sein angegebener Beginn</translation>
    </message>
</context>
<context>
    <name>RepeatabilityModel</name>
    <message>
        <source>Person Type</source>
        <translation>Personentyp</translation>
    </message>
    <message>
        <source>Skin Type</source>
        <translation>Hautbereich</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Druckstufe</translation>
    </message>
    <message>
        <source>Persons</source>
        <translation>Personen</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Within-person SD (pF)</source>
        <translation>SD innerhalb der Person (pF)</translation>
    </message>
    <message>
        <source>Within-person CV (%)</source>
        <translation>VK innerhalb der Person (%)</translation>
    </message>
    <message>
        <source>ICC(1)</source>
        <translation>ICC(1)</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>not known</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>%1 from reading %2, signal %3 dBm</source>
        <translation>%1 ab Messwert %2, Signal %3 dBm</translation>
    </message>
    <message>
        <source>%1 from reading %2, signal not known</source>
        <translation>%1 ab Messwert %2, Signal unbekannt</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Person der Studie</translation>
    </message>
    <message>
        <source>Study ID</source>
        <translation>Studien-ID</translation>
    </message>
    <message>
        <source>Skin type</source>
        <translation>Hautbereich</translation>
    </message>
    <message>
        <source>Test number</source>
        <translation>Testnummer</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Messende Person</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>%1 %2 (Qt %3)</source>
        <translation>%1 %2 (Qt %3)</translation>
    </message>
    <message>
        <source>CSV file</source>
        <translation>CSV-Datei</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>Messwert %1</translation>
    </message>
    <message>
        <source>Readings %1 to %2</source>
        <translation>Messwerte %1 bis %2</translation>
    </message>
    <message>
        <source>Report of %1</source>
        <translation>Bericht zu %1</translation>
    </message>
    <message>
        <source>Summary by pressure level</source>
        <translation>Übersicht nach Druckstufe</translation>
    </message>
    <message>
        <source>Readings excluded: %1 of %2, left out of every figure.</source>
        <translation>Ausgeschlossene Messwerte: %1 von %2, in keiner Kennzahl enthalten.</translation>
    </message>
    <message>
        <source>Notes and events</source>
        <translation>Notizen und Ereignisse</translation>
    </message>
    <message>
        <source>None.</source>
        <translation>Keine.</translation>
    </message>
    <message>
        <source>Excluded readings</source>
        <translation>Ausgeschlossene Messwerte</translation>
    </message>
    <message>
        <source>No reading is excluded.</source>
        <translation>Kein Messwert ist ausgeschlossen.</translation>
    </message>
    <message>
        <source>%1 — page %2 of %3</source>
        <translation>%1 — Seite %2 von %3</translation>
    </message>
    <message>
        <source>the report could not be laid out</source>
        <translation>der Bericht konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>Room temperature</source>
        <translation>Raumtemperatur</translation>
    </message>
    <message>
        <source>%1 °C</source>
        <translation>%1 °C</translation>
    </message>
    <message>
        <source>Relative humidity</source>
        <translation>Relative Luftfeuchte</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Acclimatisation</source>
        <translation>Akklimatisierung</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
</context>
<context>
    <name>ReviewWindow</name>
    <message>
        <source>Reading the file</source>
        <translation>Die Datei wird gelesen</translation>
    </message>
    <message>
        <source>Readings in the file</source>
        <translation>Messwerte in der Datei</translation>
    </message>
    <message>
        <source>The record %1 was not used: %2.</source>
        <translation>Das Protokoll %1 wurde nicht verwendet: %2.</translation>
    </message>
    <message>
        <source>it is larger than any record</source>
        <translation>es ist größer als jedes Protokoll</translation>
    </message>
    <message>
        <source>What the record says</source>
        <translation>Was das Protokoll sagt</translation>
    </message>
    <message>
        <source>The record</source>
        <translation>Das Protokoll</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>%1 from reading %2, signal %3 dBm</source>
        <translation>%1 ab Messwert %2, Signal %3 dBm</translation>
    </message>
    <message>
        <source>%1 from reading %2, signal not known</source>
        <translation>%1 ab Messwert %2, Signal unbekannt</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Save &amp;Plot…</source>
        <translation>Dia&amp;gramm speichern…</translation>
    </message>
    <message>
        <source>This file was changed after it was saved: it is not the file its record %1 describes. Its times, notes and sensor are not shown.</source>
        <translation>Diese Datei wurde nach dem Speichern verändert: Sie ist nicht die Datei, die ihr Protokoll %1 beschreibt. Ihre Zeiten, Notizen und ihr Sensor werden nicht angezeigt.</translation>
    </message>
    <message>
        <source>No record beside this file: no times, notes or sensor.</source>
        <translation>Kein Protokoll neben dieser Datei: keine Zeiten, Notizen und kein Sensor.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln rows hold a capacitance that does not follow from their raw count (first: reading %1).</source>
        <translation>
            <numerusform>%Ln Zeile enthält eine Kapazität, die nicht aus ihrem Rohwert folgt (Messwert %1).</numerusform>
            <numerusform>%Ln Zeilen enthalten eine Kapazität, die nicht aus ihrem Rohwert folgt (erste: Messwert %1).</numerusform>
        </translation>
    </message>
    <message>
        <source>Save &amp;Record</source>
        <translation>&amp;Protokoll speichern</translation>
    </message>
    <message>
        <source>The file is still being read.</source>
        <translation>Die Datei wird noch gelesen.</translation>
    </message>
    <message>
        <source>Save Record</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <source>The record was not saved: %1.</source>
        <translation>Das Protokoll wurde nicht gespeichert: %1.</translation>
    </message>
    <message>
        <source>Save the exclusions made in %1 before closing?</source>
        <translation>Die in %1 vorgenommenen Ausschlüsse vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Readings can be excluded only in a file whose record of this program belongs to it.</source>
        <translation>Messwerte lassen sich nur in einer Datei ausschließen, zu der ein Protokoll dieses Programms gehört.</translation>
    </message>
    <message>
        <source>&amp;Export Report…</source>
        <translation>Bericht e&amp;xportieren…</translation>
    </message>
    <message>
        <source>there is no such file</source>
        <translation>diese Datei gibt es nicht</translation>
    </message>
    <message>
        <source>it is larger than any readings file</source>
        <translation>es ist größer als jede Messwertdatei</translation>
    </message>
    <message>
        <source>The record was not saved: the file %1 cannot be read: %2.</source>
        <translation>Das Protokoll wurde nicht gespeichert: Die Datei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The record was not saved: the file was changed since its record was written.</source>
        <translation>Das Protokoll wurde nicht gespeichert: Die Datei wurde geändert, seit ihr Protokoll geschrieben wurde.</translation>
    </message>
    <message>
        <source>The record was not saved: its file %1 cannot be read: %2.</source>
        <translation>Das Protokoll wurde nicht gespeichert: Seine Datei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The record was not saved: it changed since this window read it. Close this window and open the file again.</source>
        <translation>Das Protokoll wurde nicht gespeichert: Es wurde geändert, seit dieses Fenster es gelesen hat. Schließen Sie dieses Fenster und öffnen Sie die Datei erneut.</translation>
    </message>
    <message>
        <source>What the last save did</source>
        <translation>Was das letzte Speichern ergab</translation>
    </message>
    <message>
        <source>Record saved to %1.</source>
        <translation>Protokoll gespeichert unter %1.</translation>
    </message>
    <message>
        <source>%1 °C</source>
        <translation>%1 °C</translation>
    </message>
    <message>
        <source>humidity %1 %</source>
        <translation>Luftfeuchte %1 %</translation>
    </message>
    <message>
        <source>acclimatised %1 min</source>
        <translation>akklimatisiert %1 min</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the room&apos;s conditions in a sentence</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Sensor: %1. Person: %2. Study ID: %3. Skin type: %4. Test number: %5.</source>
        <translation>Sensor: %1. Person: %2. Studien-ID: %3. Hautbereich: %4. Testnummer: %5.</translation>
    </message>
    <message>
        <source> Operator: %1.</source>
        <translation> Messende Person: %1.</translation>
    </message>
    <message>
        <source> Room: %1.</source>
        <translation> Raum: %1.</translation>
    </message>
    <message>
        <source> Started: %1.</source>
        <translation> Beginn: %1.</translation>
    </message>
</context>
<context>
    <name>Room</name>
    <message>
        <source>The room temperature %1 °C is outside 10–40 °C.</source>
        <translation>Die Raumtemperatur %1 °C liegt außerhalb von 10–40 °C.</translation>
    </message>
    <message>
        <source>The room temperature “%1” is not a number of at most 15 digits, and is not kept.</source>
        <translation>Die Raumtemperatur „%1“ ist keine Zahl mit höchstens 15 Ziffern und wird nicht gespeichert.</translation>
    </message>
    <message>
        <source>The relative humidity %1 % is outside 0–100 %.</source>
        <translation>Die relative Luftfeuchte %1 % liegt außerhalb von 0–100 %.</translation>
    </message>
    <message>
        <source>The relative humidity “%1” is not a number of at most 15 digits, and is not kept.</source>
        <translation>Die relative Luftfeuchte „%1“ ist keine Zahl mit höchstens 15 Ziffern und wird nicht gespeichert.</translation>
    </message>
    <message>
        <source>The acclimatisation %1 min is outside 0–240 min.</source>
        <translation>Die Akklimatisierung %1 min liegt außerhalb von 0–240 min.</translation>
    </message>
    <message>
        <source>The acclimatisation “%1” is not a number of at most 15 digits, and is not kept.</source>
        <translation>Die Akklimatisierung „%1“ ist keine Zahl mit höchstens 15 Ziffern und wird nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>RootWindow</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>RowCopying</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>The rows could not be copied: there is not enough memory for them. Select fewer rows and copy again.</source>
        <translation>Die Zeilen konnten nicht kopiert werden: Der Speicher reicht nicht für sie. Wählen Sie weniger Zeilen und kopieren Sie erneut.</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Excluded</source>
        <translation>Ausgeschlossen</translation>
    </message>
</context>
<context>
    <name>Selections</name>
    <message>
        <source>Patient</source>
        <translation>Patient(in)</translation>
    </message>
    <message>
        <source>Volunteer</source>
        <translation>Proband(in)</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Kontrollperson</translation>
    </message>
    <message>
        <source>Lesional</source>
        <translation>Läsional</translation>
    </message>
    <message>
        <source>Non-Lesional</source>
        <translation>Nicht läsional</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>Status: Disconnected</source>
        <translation>Status: Getrennt</translation>
    </message>
    <message>
        <source>Status: Connecting</source>
        <translation>Status: Verbindet</translation>
    </message>
    <message>
        <source>Status: Connected</source>
        <translation>Status: Verbunden</translation>
    </message>
</context>
<context>
    <name>StudyAnswer</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
</context>
<context>
    <name>StudyAnswerModel</name>
    <message>
        <source>Person Type</source>
        <translation>Personentyp</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Druckstufe</translation>
    </message>
    <message>
        <source>Persons</source>
        <translation>Personen</translation>
    </message>
    <message>
        <source>Lesional (pF)</source>
        <translation>Läsional (pF)</translation>
    </message>
    <message>
        <source>Non-Lesional (pF)</source>
        <translation>Nicht läsional (pF)</translation>
    </message>
    <message>
        <source>Difference (pF)</source>
        <translation>Differenz (pF)</translation>
    </message>
    <message>
        <source>SD of Difference (pF)</source>
        <translation>SD der Differenz (pF)</translation>
    </message>
    <message>
        <source>95 % CI (pF)</source>
        <translation>95-%-KI (pF)</translation>
    </message>
    <message>
        <source>p</source>
        <translation>p</translation>
    </message>
</context>
<context>
    <name>StudyComparisonModel</name>
    <message>
        <source>Person Type</source>
        <translation>Personentyp</translation>
    </message>
    <message>
        <source>Study ID</source>
        <translation>Studien-ID</translation>
    </message>
    <message>
        <source>Skin Type</source>
        <translation>Hautbereich</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Druckstufe</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Mean (pF)</source>
        <translation>Mittelwert (pF)</translation>
    </message>
    <message>
        <source>SD (pF)</source>
        <translation>SD (pF)</translation>
    </message>
    <message>
        <source>CV (%)</source>
        <translation>VK (%)</translation>
    </message>
    <message>
        <source>Lesional − Non-Lesional (pF)</source>
        <translation>Läsional − nicht läsional (pF)</translation>
    </message>
</context>
<context>
    <name>StudyFolder</name>
    <message>
        <source>%1 is not a folder that can be read</source>
        <translation>%1 ist kein Ordner, der gelesen werden kann</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8</source>
        <translation>sein Name ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>in a hidden folder</source>
        <translation>in einem versteckten Ordner</translation>
    </message>
    <message>
        <source>a study overview of this program</source>
        <translation>eine Studienübersicht dieses Programms</translation>
    </message>
    <message>
        <source>the study plan</source>
        <translation>der Studienplan</translation>
    </message>
</context>
<context>
    <name>StudyPlan</name>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>the file is larger than a study plan may be (%1 bytes)</source>
        <translation>die Datei ist größer, als ein Studienplan sein darf (%1 Bytes)</translation>
    </message>
    <message>
        <source>line %1 is not the column headings of a study plan (%2)</source>
        <translation>Zeile %1 ist nicht die Spaltenüberschrift eines Studienplans (%2)</translation>
    </message>
    <message>
        <source>line %1 ends with a carriage return alone, as in an old Mac file; the lines of a study plan end with a line feed, or a carriage return and a line feed</source>
        <translation>Zeile %1 endet allein mit einem Wagenrücklauf, wie in einer alten Mac-Datei; die Zeilen eines Studienplans enden mit einem Zeilenvorschub oder mit Wagenrücklauf und Zeilenvorschub</translation>
    </message>
    <message>
        <source>line %1 is cut short: the file ends inside it</source>
        <translation>Zeile %1 ist abgeschnitten: die Datei endet mitten in ihr</translation>
    </message>
    <message>
        <source>line %1 has a quoted field that goes on after its closing quote</source>
        <translation>Zeile %1 hat ein Feld in Anführungszeichen, das nach dem schließenden Anführungszeichen weitergeht</translation>
    </message>
    <message>
        <source>line %1 has a double quote inside a field that is not quoted</source>
        <translation>Zeile %1 hat ein Anführungszeichen in einem Feld, das nicht in Anführungszeichen steht</translation>
    </message>
    <message>
        <source>line %1 is empty</source>
        <translation>Zeile %1 ist leer</translation>
    </message>
    <message numerus="yes">
        <source>line %1 has %n fields, not the 7 of a planned person</source>
        <translation>
            <numerusform>Zeile %1 hat %n Feld, nicht die 7 einer geplanten Person</numerusform>
            <numerusform>Zeile %1 hat %n Felder, nicht die 7 einer geplanten Person</numerusform>
        </translation>
    </message>
    <message>
        <source>line %1 is not UTF-8 text</source>
        <translation>Zeile %1 ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>line %1: its person type %2 is not one of %3</source>
        <translation>Zeile %1: ihr Personentyp %2 ist keiner von %3</translation>
    </message>
    <message>
        <source>line %1: its lesional tests %2 are not a whole number from 0 to 99</source>
        <translation>Zeile %1: ihre läsionalen Tests %2 sind keine ganze Zahl von 0 bis 99</translation>
    </message>
    <message>
        <source>line %1: its non-lesional tests %2 are not a whole number from 0 to 99</source>
        <translation>Zeile %1: ihre nicht läsionalen Tests %2 sind keine ganze Zahl von 0 bis 99</translation>
    </message>
    <message>
        <source>line %1 plans %2 a second time, after line %3</source>
        <translation>Zeile %1 plant %2 ein zweites Mal, nach Zeile %3</translation>
    </message>
</context>
<context>
    <name>StudyPlanDialog</name>
    <message>
        <source>Edit Study Plan</source>
        <translation>Studienplan bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Persons of the study:</source>
        <translation>&amp;Personen der Studie:</translation>
    </message>
    <message>
        <source>Persons of the study</source>
        <translation>Personen der Studie</translation>
    </message>
    <message>
        <source>Person Type</source>
        <translation>Personentyp</translation>
    </message>
    <message>
        <source>Study ID Part 1</source>
        <translation>Studien-ID Teil 1</translation>
    </message>
    <message>
        <source>Study ID Part 2</source>
        <translation>Studien-ID Teil 2</translation>
    </message>
    <message>
        <source>Study ID Part 3</source>
        <translation>Studien-ID Teil 3</translation>
    </message>
    <message>
        <source>Study ID Part 4</source>
        <translation>Studien-ID Teil 4</translation>
    </message>
    <message>
        <source>Lesional Tests</source>
        <translation>Läsionale Tests</translation>
    </message>
    <message>
        <source>Non-Lesional Tests</source>
        <translation>Nicht läsionale Tests</translation>
    </message>
    <message>
        <source>&amp;Add Person</source>
        <translation>Person &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Add Person</source>
        <translation>Person hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove Person</source>
        <translation>Person &amp;entfernen</translation>
    </message>
    <message>
        <source>Remove Person</source>
        <translation>Person entfernen</translation>
    </message>
    <message>
        <source>Why the plan cannot be saved</source>
        <translation>Warum der Plan nicht gespeichert werden kann</translation>
    </message>
    <message>
        <source>Save the study plan</source>
        <translation>Den Studienplan speichern</translation>
    </message>
    <message>
        <source>Cancel editing the study plan</source>
        <translation>Das Bearbeiten des Studienplans abbrechen</translation>
    </message>
    <message>
        <source>Person type of person %1</source>
        <translation>Personentyp von Person %1</translation>
    </message>
    <message>
        <source>Study ID part %1 of person %2</source>
        <translation>Studien-ID Teil %1 von Person %2</translation>
    </message>
    <message>
        <source>Lesional tests of person %1</source>
        <translation>Läsionale Tests von Person %1</translation>
    </message>
    <message>
        <source>Non-lesional tests of person %1</source>
        <translation>Nicht läsionale Tests von Person %1</translation>
    </message>
    <message>
        <source>Persons %1 and %2 are both %3: a person is planned once.</source>
        <translation>Die Personen %1 und %2 sind beide %3: Eine Person wird nur einmal geplant.</translation>
    </message>
    <message>
        <source>Person %1 cannot be saved: %2.</source>
        <translation>Person %1 kann nicht gespeichert werden: %2.</translation>
    </message>
</context>
<context>
    <name>StudyPlanModel</name>
    <message>
        <source>not in the plan</source>
        <translation>nicht im Plan</translation>
    </message>
    <message>
        <source>Person Type</source>
        <translation>Personentyp</translation>
    </message>
    <message>
        <source>Study ID</source>
        <translation>Studien-ID</translation>
    </message>
    <message>
        <source>Skin Type</source>
        <translation>Hautbereich</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Geplant</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Still to Measure</source>
        <translation>Noch zu messen</translation>
    </message>
</context>
<context>
    <name>StudyPlot</name>
    <message>
        <source>Study plot</source>
        <translation>Diagramm der Studie</translation>
    </message>
    <message>
        <source>Each compared test&apos;s mean capacitance per pressure level</source>
        <translation>Die mittlere Kapazität jedes verglichenen Tests je Druckstufe</translation>
    </message>
    <message numerus="yes">
        <source>%Ln compared test(s)</source>
        <translation>
            <numerusform>%Ln verglichener Test</numerusform>
            <numerusform>%Ln verglichene Tests</numerusform>
        </translation>
    </message>
    <message>
        <source>No test to compare</source>
        <translation>Kein Test zum Vergleichen</translation>
    </message>
    <message>
        <source>Mean capacitance (pF) per pressure level</source>
        <translation>Mittlere Kapazität (pF) je Druckstufe</translation>
    </message>
    <message>
        <source>%1: %2 S-%3, %4, test %5</source>
        <translation>%1: %2 S-%3, %4, Test %5</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>The mean over the persons per pressure level with its 95 % interval, for %Ln group(s) of person type and skin type</source>
        <translation>
            <numerusform>Der Mittelwert über die Personen je Druckstufe mit seinem 95-%-Intervall, für %Ln Gruppe aus Personentyp und Hautbereich</numerusform>
            <numerusform>Der Mittelwert über die Personen je Druckstufe mit seinem 95-%-Intervall, für %Ln Gruppen aus Personentyp und Hautbereich</numerusform>
        </translation>
    </message>
    <message>
        <source>Each person&apos;s mean</source>
        <translation>Mittelwert jeder Person</translation>
    </message>
    <message>
        <source>Mean over the persons, with its 95 % interval</source>
        <translation>Mittelwert über die Personen, mit seinem 95-%-Intervall</translation>
    </message>
</context>
<context>
    <name>StudyReport</name>
    <message>
        <source>Study report of %1</source>
        <translation>Studienbericht zu %1</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Gelesen</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Study comparison</source>
        <translation>Vergleich der Studie</translation>
    </message>
    <message>
        <source>Study answer</source>
        <translation>Antwort der Studie</translation>
    </message>
    <message>
        <source>Repeatability</source>
        <translation>Wiederholbarkeit</translation>
    </message>
    <message>
        <source>Mean capacitance (pF) across persons: %1</source>
        <translation>Mittlere Kapazität (pF) über die Personen: %1</translation>
    </message>
    <message>
        <source>Appendix: SHA-256 of each test&apos;s file</source>
        <translation>Anhang: SHA-256 der Datei jedes Tests</translation>
    </message>
    <message>
        <source>Tests: their readings, records and files</source>
        <translation>Tests: ihre Messwerte, Protokolle und Dateien</translation>
    </message>
    <message>
        <source>Tests: the room they were measured in</source>
        <translation>Tests: der Raum, in dem sie gemessen wurden</translation>
    </message>
</context>
<context>
    <name>StudyTest</name>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>StudyTestsModel</name>
    <message>
        <source>ok</source>
        <translation>in Ordnung</translation>
    </message>
    <message>
        <source>changed since saved</source>
        <translation>seit dem Speichern geändert</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>no record</source>
        <translation>kein Protokoll</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>superseded by %1</source>
        <translation>ersetzt durch %1</translation>
    </message>
    <message>
        <source>saved twice: the same test as %1</source>
        <translation>doppelt gespeichert: derselbe Test wie %1</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Person Type</source>
        <translation>Personentyp</translation>
    </message>
    <message>
        <source>Study ID</source>
        <translation>Studien-ID</translation>
    </message>
    <message>
        <source>Skin Type</source>
        <translation>Hautbereich</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Messende Person</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Begonnen</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Excluded</source>
        <translation>Ausgeschlossen</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Compared</source>
        <translation>Verglichen</translation>
    </message>
    <message>
        <source>no: a capacitance is not a number</source>
        <translation>nein: eine Kapazität ist keine Zahl</translation>
    </message>
    <message>
        <source>Room (°C)</source>
        <translation>Raum (°C)</translation>
    </message>
    <message>
        <source>Humidity (%)</source>
        <translation>Luftfeuchte (%)</translation>
    </message>
    <message>
        <source>Acclimatised (min)</source>
        <translation>Akklimatisiert (min)</translation>
    </message>
</context>
<context>
    <name>StudyWindow</name>
    <message>
        <source>Study: %1</source>
        <translation>Studie: %1</translation>
    </message>
    <message>
        <source>Reading the folder</source>
        <translation>Der Ordner wird gelesen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel reading the folder</source>
        <translation>Das Lesen des Ordners abbrechen</translation>
    </message>
    <message>
        <source>Reading the folder…</source>
        <translation>Der Ordner wird gelesen…</translation>
    </message>
    <message>
        <source>Study status</source>
        <translation>Stand der Studie</translation>
    </message>
    <message>
        <source>Study tests</source>
        <translation>Tests der Studie</translation>
    </message>
    <message>
        <source>Study comparison</source>
        <translation>Vergleich der Studie</translation>
    </message>
    <message>
        <source>Study plot</source>
        <translation>Diagramm der Studie</translation>
    </message>
    <message>
        <source>Skipped files</source>
        <translation>Übersprungene Dateien</translation>
    </message>
    <message>
        <source>The folder cannot be read: %1.</source>
        <translation>Der Ordner kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Save &amp;Overview…</source>
        <translation>Ü&amp;bersicht speichern…</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Reading the folder: %1 of %2 files read.</source>
        <translation>Der Ordner wird gelesen: %1 von %2 Dateien gelesen.</translation>
    </message>
    <message>
        <source>Reading stopped: %1 of %2 files read.</source>
        <translation>Lesen abgebrochen: %1 von %2 Dateien gelesen.</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV-Dateien</translation>
    </message>
    <message>
        <source>Saving the overview…</source>
        <translation>Die Übersicht wird gespeichert…</translation>
    </message>
    <message>
        <source>Overview saved to %1.</source>
        <translation>Übersicht gespeichert unter %1.</translation>
    </message>
    <message>
        <source>Save Overview</source>
        <translation>Übersicht speichern</translation>
    </message>
    <message>
        <source>The overview could not be saved to %1: %2.</source>
        <translation>Die Übersicht konnte nicht unter %1 gespeichert werden: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) read.</source>
        <translation>
            <numerusform>%Ln Datei gelesen.</numerusform>
            <numerusform>%Ln Dateien gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Study figures</source>
        <translation>Kennzahlen der Studie</translation>
    </message>
    <message>
        <source>Study answer</source>
        <translation>Antwort der Studie</translation>
    </message>
    <message>
        <source>Repeatability</source>
        <translation>Wiederholbarkeit</translation>
    </message>
    <message>
        <source>What the plot shows</source>
        <translation>Was das Diagramm zeigt</translation>
    </message>
    <message>
        <source>Each test</source>
        <translation>Jeder Test</translation>
    </message>
    <message>
        <source>Across persons</source>
        <translation>Über die Personen</translation>
    </message>
    <message>
        <source>Save &amp;Answer…</source>
        <translation>&amp;Antwort speichern…</translation>
    </message>
    <message>
        <source>Export Study &amp;Report…</source>
        <translation>Studien&amp;bericht exportieren…</translation>
    </message>
    <message>
        <source>Saving the answer…</source>
        <translation>Die Antwort wird gespeichert…</translation>
    </message>
    <message>
        <source>PDF files</source>
        <translation>PDF-Dateien</translation>
    </message>
    <message>
        <source>Writing the study&apos;s report…</source>
        <translation>Der Studienbericht wird geschrieben…</translation>
    </message>
    <message>
        <source>Answer saved to %1.</source>
        <translation>Antwort gespeichert unter %1.</translation>
    </message>
    <message>
        <source>Report saved to %1.</source>
        <translation>Bericht gespeichert unter %1.</translation>
    </message>
    <message>
        <source>Save Answer</source>
        <translation>Antwort speichern</translation>
    </message>
    <message>
        <source>The answer could not be saved to %1: %2.</source>
        <translation>Die Antwort konnte nicht unter %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Export Study Report</source>
        <translation>Studienbericht exportieren</translation>
    </message>
    <message>
        <source>The report could not be saved to %1: %2.</source>
        <translation>Der Bericht konnte nicht unter %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Edit Study &amp;Plan…</source>
        <translation>Studien&amp;plan bearbeiten…</translation>
    </message>
    <message>
        <source>%1: the study plan, refused: %2</source>
        <translation>%1: der Studienplan, abgelehnt: %2</translation>
    </message>
    <message>
        <source>Study plan problem</source>
        <translation>Problem des Studienplans</translation>
    </message>
    <message>
        <source>Study plan</source>
        <translation>Studienplan</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>The study plan is refused: %1.</source>
        <translation>Der Studienplan wird abgelehnt: %1.</translation>
    </message>
    <message>
        <source>Edit Study Plan</source>
        <translation>Studienplan bearbeiten</translation>
    </message>
    <message>
        <source>The study plan could not be saved to %1: %2.</source>
        <translation>Der Studienplan konnte nicht unter %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Study plan saved to %1.</source>
        <translation>Studienplan gespeichert unter %1.</translation>
    </message>
</context>
<context>
    <name>SummaryTableModel</name>
    <message>
        <source>Readings</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <source>Mean (pF)</source>
        <translation>Mittelwert (pF)</translation>
    </message>
    <message>
        <source>SD (pF)</source>
        <translation>SD (pF)</translation>
    </message>
    <message>
        <source>Min (pF)</source>
        <translation>Min. (pF)</translation>
    </message>
    <message>
        <source>Max (pF)</source>
        <translation>Max. (pF)</translation>
    </message>
    <message>
        <source>All readings</source>
        <translation>Alle Messwerte</translation>
    </message>
    <message>
        <source>none: every reading is excluded</source>
        <translation>keine: alle Messwerte sind ausgeschlossen</translation>
    </message>
    <message>
        <source>Excluded</source>
        <translation>Ausgeschlossen</translation>
    </message>
</context>
<context>
    <name>SummaryView</name>
    <message>
        <source>Summary by pressure level</source>
        <translation>Übersicht nach Druckstufe</translation>
    </message>
</context>
<context>
    <name>WarningLine</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
</TS>
