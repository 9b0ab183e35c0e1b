<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BLEApp</name>
    <message numerus="yes">
        <source>The disk is slow: the last %Ln readings are not on disk yet.</source>
        <translation>
            <numerusform>The disk is slow: the last reading is not on disk yet.</numerusform>
            <numerusform>The disk is slow: the last %Ln readings are not on disk yet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The program ended before the readings of a collection were saved.

Recover the %Ln readings of the collection that began at %1?</source>
        <translation>
            <numerusform>The program ended before the readings of a collection were saved.

Recover the reading of the collection that began at %1?</numerusform>
            <numerusform>The program ended before the readings of a collection were saved.

Recover the %Ln readings of the collection that began at %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %Ln of them were not saved.</source>
        <translation>
            <numerusform> %Ln of them was not saved.</numerusform>
            <numerusform> %Ln of them were not saved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear all %Ln readings?</source>
        <translation>
            <numerusform>Clear the reading?</numerusform>
            <numerusform>Clear all %Ln readings?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> None of them are saved.</source>
        <translation>
            <numerusform> It is not saved.</numerusform>
            <numerusform> None of them are saved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %Ln of them are not saved.</source>
        <translation>
            <numerusform> %Ln of them is not saved.</numerusform>
            <numerusform> %Ln of them are not saved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings and the notes that are not saved before closing?</source>
        <translation>
            <numerusform>Save the reading and the notes that are not saved before closing?</numerusform>
            <numerusform>Save the %Ln readings and the notes that are not saved before closing?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings that are not saved before closing?</source>
        <translation>
            <numerusform>Save the reading that is not saved before closing?</numerusform>
            <numerusform>Save the %Ln readings that are not saved before closing?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The program ended before the readings of a collection were saved.

Recover the %Ln readings of the collection that began at an unknown time?</source>
        <translation>
            <numerusform>The program ended before the readings of a collection were saved.

Recover the reading of the collection that began at an unknown time?</numerusform>
            <numerusform>The program ended before the readings of a collection were saved.

Recover the %Ln readings of the collection that began at an unknown time?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> It holds %Ln notes.</source>
        <translation>
            <numerusform> It holds %Ln note.</numerusform>
            <numerusform> It holds %Ln notes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings and the notes and exclusions that are not saved before closing?</source>
        <translation>
            <numerusform>Save the reading and the notes and exclusions that are not saved before closing?</numerusform>
            <numerusform>Save the %Ln readings and the notes and exclusions that are not saved before closing?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save the %Ln readings and the exclusions that are not saved before closing?</source>
        <translation>
            <numerusform>Save the reading and the exclusions that are not saved before closing?</numerusform>
            <numerusform>Save the %Ln readings and the exclusions that are not saved before closing?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln notes</source>
        <translation>
            <numerusform>%Ln note</numerusform>
            <numerusform>%Ln notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln exclusions</source>
        <translation>
            <numerusform>%Ln exclusion</numerusform>
            <numerusform>%Ln exclusions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> It holds %Ln exclusions.</source>
        <translation>
            <numerusform> It holds %Ln exclusion.</numerusform>
            <numerusform> It holds %Ln exclusions.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ExclusionActions</name>
    <message numerus="yes">
        <source>Readings %1 (%Ln readings)</source>
        <translation>
            <numerusform>Readings %1 (%Ln reading)</numerusform>
            <numerusform>Readings %1 (%Ln readings)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, %Ln selected</source>
        <translation>
            <numerusform>%1, %Ln selected</numerusform>
            <numerusform>%1, %Ln selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LinkController</name>
    <message numerus="yes">
        <source>%Ln minutes</source>
        <translation>
            <numerusform>%Ln minute</numerusform>
            <numerusform>%Ln minutes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>NotesModel</name>
    <message numerus="yes">
        <source>… (%n more characters in the record)</source>
        <translation>
            <numerusform>… (%n more character in the record)</numerusform>
            <numerusform>… (%n more characters in the record)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReadingsArea</name>
    <message numerus="yes">
        <source>%Ln readings</source>
        <translation>
            <numerusform>%Ln reading</numerusform>
            <numerusform>%Ln readings</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReviewWindow</name>
    <message numerus="yes">
        <source>%Ln rows hold a capacitance that does not follow from their raw count (first: reading %1).</source>
        <translation>
            <numerusform>%Ln row holds a capacitance that does not follow from its raw count (reading %1).</numerusform>
            <numerusform>%Ln rows hold a capacitance that does not follow from their raw count (first: reading %1).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StudyPlan</name>
    <message numerus="yes">
        <source>line %1 has %n fields, not the 7 of a planned person</source>
        <translation>
            <numerusform>line %1 has %n field, not the 7 of a planned person</numerusform>
            <numerusform>line %1 has %n fields, not the 7 of a planned person</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StudyPlot</name>
    <message numerus="yes">
        <source>%Ln compared test(s)</source>
        <translation>
            <numerusform>%Ln compared test</numerusform>
            <numerusform>%Ln compared tests</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The mean over the persons per pressure level with its 95 % interval, for %Ln group(s) of person type and skin type</source>
        <translation>
            <numerusform>The mean over the persons per pressure level with its 95 % interval, for %Ln group of person type and skin type</numerusform>
            <numerusform>The mean over the persons per pressure level with its 95 % interval, for %Ln groups of person type and skin type</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StudyWindow</name>
    <message numerus="yes">
        <source>%Ln file(s) read.</source>
        <translation>
            <numerusform>%Ln file read.</numerusform>
            <numerusform>%Ln files read.</numerusform>
        </translation>
    </message>
</context>
</TS>
