<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de-DE">
<context>
    <name>Dlg</name>
    <message>
        <location filename="../ui/dialog.ui" line="12"/>
        <location filename="dialog.ui" line="40x"/>
        <source>Read</source>
        <translation type="unfinished">Lesen &lt;b&gt;</translation>
    </message>
</context>
</TS>
