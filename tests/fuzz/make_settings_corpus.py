#!/usr/bin/env python3
"""Writes the settings fuzzer's seed files into settings-corpus/: the file as
the plug-in writes it, settings files a later version or a hand edit may
leave, one of each kind of file the plug-in's check counts as missing or
refuses, and the files the fuzzer found faults with."""

import pathlib
import struct

XML_DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>\n\n'


def value_line(name: bytes, value: bytes) -> bytes:
    return b'  <VALUE name="' + name + b'" val="' + value + b'"/>\n'


def settings(values: bytes, document_type: bytes = b'') -> bytes:
    """A settings file as the framework writes it, around the given values."""
    return XML_DECLARATION + document_type + b'<PROPERTIES>\n' + values + b'</PROPERTIES>\n'


def binary_settings() -> bytes:
    """The framework's binary form: magic, count, then each key and value as
    null-terminated text."""
    return b'PROP' + struct.pack('<i', 1) + b'lang\x00' + b'1\x00'


def main() -> None:
    english = value_line(b'lang', b'1')
    files = {
        'own-english': settings(english),
        # Every reference the framework writes, and the language written as
        # one: "&#48;" is "0".
        'references-in-several-keys': settings(
            value_line(b'title', b'Tom &amp; Jerry &lt;b&gt; &quot;quoted&quot; &apos;s &#250;&#x20AC;')
            + value_line(b'lang', b'&#48;') + value_line(b'a4', b'440')),
        # A value that is XML, which the framework writes as an element of
        # its own.
        'xml-value-as-element': settings(
            b'  <VALUE name="window">\n    <window x="10" title="a &amp; b"><pane>text &lt;here&gt;</pane></window>\n'
            b'  </VALUE>\n' + english),
        'blank': b'  \n\t\r\n \n',
        'empty': b'',
        'zero-bytes': bytes(64),
        'byte-order-mark-only': b'\xef\xbb\xbf',
        # Entities that refer to each other ten times over: a document type
        # that got past the check would keep the framework's parser busy.
        'document-type': settings(
            english + value_line(b'other', b'&d;'),
            b'<!DOCTYPE PROPERTIES [<!ENTITY a "aaaaaaaaaa"> <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"> '
            b'<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"> <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>\n'),
        'binary-form': binary_settings(),
        # A euro sign in Windows-1252, which is no UTF-8.
        'windows-1252-byte': settings(value_line(b'price', b'5 \x80') + english),
        # A value of mixed XML, an element after text: written on one line as
        # the framework loads it, the element's children were given line ends
        # through a null pointer (found by the fuzzer).
        'value-of-mixed-xml': settings(
            b'  <VALUE name="note">\n    <x>text<y><z/></y></x>\n  </VALUE>\n' + english),
        # Two bytes that are no UTF-8, read as ";" and "&" by the framework's
        # parser: stepping back over them as one character it went back over
        # both, and read the same reference without end (found by the fuzzer).
        'two-continuation-bytes-in-a-value': settings(value_line(b'note', b'caf\xbb\xa6') + english),
        # A reference whose "#" is such a byte: each time round the parser
        # added an "&" to the value, until memory ran out (found by the
        # fuzzer).
        'reference-of-continuation-bytes-in-a-value': settings(value_line(b'note', b'&\xa3\x92p;') + english),
        # An element's name that is no UTF-8, in a value of XML: the framework
        # wrote it as many bytes as the character it decodes to takes, cutting
        # it, and the file the language button saved no longer parsed (found
        # by the fuzzer).
        'cut-name-in-a-value-of-xml': settings(
            b'  <VALUE name="window">\n    <\xe1\xa9J/>\n  </VALUE>\n' + english),
    }
    assert files['own-english'] == (b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
                                    b'  <VALUE name="lang" val="1"/>\n</PROPERTIES>\n')
    folder = pathlib.Path(__file__).parent / 'settings-corpus'
    folder.mkdir(exist_ok=True)
    for name, data in files.items():
        (folder / name).write_bytes(data)


if __name__ == '__main__':
    main()
