#!/usr/bin/env python3
"""Writes the small .xlsx seeds of the workbook fuzz target that reach the zip reader's and the
streamed sheet's paths: zip64 sizes, UTF-16 parts, the _xHHHH_ escape, inline strings holding a
value, empty shared-string cells, deep nesting, a long cell and a document type. Each stays far
below the fuzzer's input size."""
import os
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'workbook')
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
HEAD = '<?xml version="1.0" encoding="UTF-8"?><worksheet><sheetData>'
TAIL = '</sheetData></worksheet>'


def book(name, sheet, strings=None, zip64=False, encode=lambda s: s.encode('utf-8')):
    parts = {
        '_rels/.rels': f'<?xml version="1.0"?><Relationships><Relationship Id="rId1" Type="{REL}officeDocument" Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml': '<?xml version="1.0"?><workbook><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
        'xl/_rels/workbook.xml.rels': f'<?xml version="1.0"?><Relationships><Relationship Id="rId1" Type="{REL}worksheet" Target="worksheets/sheet1.xml"/>'
                                      + (f'<Relationship Id="rId2" Type="{REL}sharedStrings" Target="sharedStrings.xml"/>' if strings else '')
                                      + '</Relationships>',
        'xl/worksheets/sheet1.xml': sheet,
    }
    if strings:
        parts['xl/sharedStrings.xml'] = '<?xml version="1.0" encoding="UTF-8"?><sst>' + strings + '</sst>'
    with zipfile.ZipFile(os.path.join(HERE, name), 'w', zipfile.ZIP_DEFLATED) as z:
        for part, text in parts.items():
            data = encode(text) if part.startswith('xl/worksheets') or part.endswith('sharedStrings.xml') else text.encode()
            with z.open(part, 'w', force_zip64=zip64) as f:
                f.write(data)


def utf16(text):
    return text.replace('encoding="UTF-8"', 'encoding="UTF-16"').encode('utf-16')


cells = ('<row r="1"><c r="A1" t="inlineStr"><v>1.0</v><is><t>1._x000D_</t></is></c>'
         '<c r="B1" t="s"><v/></c><c r="C1" t="s"><v>0</v></c><c r="D1" t="str"><v>a\r\nb_x005F_x0041_</v></c></row>')
book('escapes.xlsx', HEAD + cells + TAIL, '<si><t>_xD83D__xDE00_</t></si>')
book('zip64.xlsx', HEAD + cells + TAIL, '<si><t>z</t></si>', zip64=True)
book('utf16.xlsx', HEAD + cells + TAIL, '<si><t>\u00e9</t></si>', encode=utf16)
book('nested.xlsx', HEAD + '<row r="1"><c r="A1" t="inlineStr"><is>' + '<r>' * 300 + TAIL)
book('long_cell.xlsx', HEAD + '<row r="1"><c r="A1" t="inlineStr"><is><t>' + 'x' * 40000 + '</t></is></c></row>' + TAIL)
book('doctype.xlsx', '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "b">]><worksheet><sheetData/></worksheet>')
