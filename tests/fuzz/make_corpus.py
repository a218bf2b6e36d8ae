#!/usr/bin/env python3
"""Writes the fuzzer's seed states into corpus/: states as the plug-in saves
them (its block, then the framework's private section with the bypass flag),
and states crafted the way a damaged or hostile project would hold them."""

import pathlib
import struct

XML_DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>'
MARK = b'JUCEPrivateData'


def block(text: bytes) -> bytes:
    """The plug-in's block: magic, text length, text, a zero byte."""
    return b'VC2!' + struct.pack('<I', len(text)) + text + b'\x00'


def own_block(a4: int) -> bytes:
    return block(XML_DECLARATION + b' <VELKORIN version="1" a4="%d"/>' % a4)


def compressed_int(value: int) -> bytes:
    """The framework's compressed integer: a byte count, then the bytes."""
    if value == 0:
        return b'\x00'
    data = value.to_bytes((value.bit_length() + 7) // 8, 'little')
    return bytes([len(data)]) + data


def private_tree(properties: bytes = None, children: int = 0) -> bytes:
    """The framework's private value tree; by default one bypass flag, off."""
    if properties is None:
        properties = compressed_int(1) + b'Bypass\x00' + compressed_int(1) + b'\x03'
    return b'JUCEPrivateData\x00' + properties + compressed_int(children)


def var_value(marked: bytes) -> bytes:
    """The framework's stored value: its size, then its type byte and content."""
    return compressed_int(len(marked)) + marked


def var_array(*elements: bytes) -> bytes:
    content = compressed_int(len(elements)) + b''.join(elements)
    return var_value(b'\x07' + content)


def saved_state(a4: int = 440, tree: bytes = None, length: int = None) -> bytes:
    tree = private_tree() if tree is None else tree
    length = len(tree) if length is None else length
    return own_block(a4) + bytes(8) + tree + struct.pack('<Q', length % 2**64) + MARK


def main() -> None:
    own = saved_state()
    assert len(own) == 140
    bypassed = private_tree(compressed_int(1) + b'Bypass\x00' + compressed_int(1) + b'\x02')
    states = {
        'own-440': own,
        'own-466-bypassed': saved_state(466, bypassed),
        'own-415-block-only': own_block(415),
        'forged-length-0': saved_state(length=0),
        'forged-length-state-size': saved_state(length=len(own)),
        'forged-length-2p40': saved_state(length=2**40),
        'forged-length-2p44-256': saved_state(length=2**44 + 256),
        'forged-length-2p64-256': saved_state(length=2**64 - 256),
        'private-2147483647-properties': saved_state(tree=private_tree(compressed_int(0x7fffffff))),
        'private-2147483647-children': saved_state(tree=private_tree(compressed_int(0), 0x7fffffff)),
        'private-array-2147483647-elements': saved_state(tree=private_tree(
            compressed_int(1) + b'Bypass\x00' + compressed_int(6) + b'\x07' + compressed_int(0x7fffffff))),
        'lead-byte-in-attribute': block(b'<VELKORIN a4="\xce'),
        'lead-byte-after-element': block(b'<VELKORIN>\xce'),
        'instruction-in-element-content': block(b'<VELKORIN a4="450"><?pi?>text</VELKORIN>'),
        'hex-reference-ending-an-entity': block(
            b'<!DOCTYPE VELKORIN [<!ENTITY e "<b>&#x">]><VELKORIN a4="450">&e;</VELKORIN>'),
        # Found by the fuzzer: the framework's handling of a document type's
        # entities takes minutes over this.
        'doctype-that-keeps-the-parser-busy': block(
            b'<!DOCTYPE VEL' + b'%' * 25 + b'KORIN[ <!ENTITY e i"u;</VELKOR50>"<?pi?>tex' + b'u' * 18
            + b'b<>&#x">]><VELKORI Na0="450">&e;</VELKORIN>'),
        # Elements nested eight thousand deep: the framework's parser
        # recursed until the stack ran out.
        'nested-elements-8000': block(
            XML_DECLARATION + b' <VELKORIN version="1" a4="433">' + b'<a>' * 8000 + b'</a>' * 8000
            + b'</VELKORIN>'),
        # A private tree that gives one property twice, each time an empty
        # binary value: comparing the two handed a null pointer to memcmp.
        'private-empty-binary-twice': saved_state(
            tree=bytes.fromhex('58 00 01 02 42 00 01 01 08 42 00 01 01 08 00')),
        # A private tree that gives one property twice as arrays, one of them
        # holding a double whose bytes are all 0xFF (a NaN): comparing the two
        # turned the NaN into text through a cast to int.
        'private-array-holding-nan': saved_state(tree=bytes.fromhex(
            '01 00 01 40 22 00 01 01 07 01 19 46 00 ed 30 85 00 00 1a 30 3b 00 ed 85 33 33 33 33 33 33 8f 09'
            ' 00 30 03 04 00 00 04 ff ff ff ff ff ff ff ff 32 22 00 01 01 07 01 19 00 0a ed 30 85 00 3b 00 25'
            ' 56 45 4c 4b 4f 52 49 4e 23 88 00 2c 16 00 01 01 05')),
        # One property given twice as arrays, a text with an exponent of twelve
        # digits and then a number: comparing the two read the text as a
        # number, and the exponent overflowed an int (found by the fuzzer).
        'private-array-exponent-of-twelve-digits': saved_state(tree=private_tree(
            compressed_int(2)
            + b'p\x00' + var_array(var_value(b'\x05' + b'1e303330303930\x00'))
            + b'p\x00' + var_array(var_value(b'\x04' + struct.pack('<d', 1.0))))),
        # The bypass flag as text that is no UTF-8: a lead byte that promises
        # more than follows made the framework's string iteration step past
        # the text's end (found by the fuzzer).
        'private-bypass-broken-utf8': saved_state(tree=private_tree(
            compressed_int(1) + b'Bypass\x00' + compressed_int(6) + b'\x05\xfd\x2c\xff\x26\xfb')),
        # A compressed integer with the sign bit and the value 2^31 as the
        # count of the private tree's children: its negation overflowed an int
        # (found by the fuzzer).
        'private-children-int-min': saved_state(tree=bytes.fromhex(
            '66 9f 2a 7a 9f 88 4b 66 9f 9f 00 00 84 00 00 00 80 00 00 3e 4b 80 00 00 01 01 80 00 00')),
        # The bypass flag stored as a double that is not a number: it turned
        # bypass on.
        'private-bypass-nan': saved_state(tree=private_tree(
            compressed_int(1) + b'Bypass\x00' + var_value(b'\x04' + struct.pack('<d', float('nan'))))),
    }
    assert len(states['lead-byte-in-attribute']) == 24
    folder = pathlib.Path(__file__).parent / 'corpus'
    folder.mkdir(exist_ok=True)
    for name, data in states.items():
        (folder / name).write_bytes(data)


if __name__ == '__main__':
    main()
