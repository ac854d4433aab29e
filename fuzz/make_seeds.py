#!/usr/bin/env python3
"""Writes the seed inputs under fuzz/corpus/. Run again after changing an input layout."""
import pathlib
import shutil
import struct

UTF8, GBK, CP932, CP1252, ASCII = range(5)
FULL_READ = 0  # piece length byte: 8192, a whole read
corpus = pathlib.Path(__file__).resolve().parent / "corpus"


def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(bytes(data))


def received(name, charset, piece, payload):
    write("fuzz_received_text", name, bytes([charset, piece]) + payload)


# A character cut by the edge of a full read: its first bytes end one read, the rest start the next.
received("utf8_split_at_8192", UTF8, FULL_READ, b"a" * 8191 + "中".encode() + b"b")
received("gbk_split_at_8192", GBK, FULL_READ, b"a" * 8191 + "中文".encode("gbk") + b"x")
received("cp932_split_at_8192", CP932, FULL_READ, b"a" * 8191 + "ソ".encode("cp932") + b"\\")
received("utf8_four_bytes_cut", UTF8, 2, "😀!".encode())
received("utf8_overlong", UTF8, 3, b"\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf\xc1\xbf")
received("utf8_surrogates", UTF8, 5, b"\xed\xa0\x80\xed\xbf\xbf\xed\x9f\xbf")
received("utf8_above_max", UTF8, 7, b"\xf4\x90\x80\x80\xf5\x80\x80\x80\xff\xfe")
received("utf8_cut_sequences", UTF8, 9, b"\xe4\xb8z\xf0\x9f\x98 \xc3")
for charset, label in ((UTF8, "utf8"), (GBK, "gbk"), (CP932, "cp932"), (CP1252, "cp1252"), (ASCII, "ascii")):
    received(f"{label}_zero_byte", charset, 4, b"abc\x00def\xe9\x00")
received("utf8_lone_lead", UTF8, 1, b"\xe4")
received("gbk_lone_lead", GBK, 1, b"a\x81")
received("cp932_lone_lead", CP932, 1, b"\x93")
received("gbk_sample", GBK, 3, "中文abc丂@".encode("gbk") + b"\x81 \xff\x80")
received("cp932_sample", CP932, 3, "日本ソ\\ｱ".encode("cp932") + b"\x81\x20\xa0\xfd")
received("cp1252_sample", CP1252, 2, "café €".encode("cp1252") + b"\x81\x8d\x8f\x90\x9d")
received("ascii_sample", ASCII, 1, b"plain\x80\xff\x7f")

# Outgoing text: byte 1 even is raw UTF-16LE, odd is a byte per character.
def outgoing(name, charset, text=None, raw=None, awkward=None):
    if text is not None:
        write("fuzz_outgoing_text", name, bytes([charset, 0]) + text.encode("utf-16-le", "surrogatepass"))
    else:
        write("fuzz_outgoing_text", name, bytes([charset, 1]) + awkward)


outgoing("utf8_lone_surrogates", UTF8, "a\ud800b\udc00\ud83d\ude00\ud83d")
outgoing("gbk_text", GBK, "中文abc丂@\U0001F600")
outgoing("cp932_text", CP932, "日本ソ\\~¥‾ｱ≒")
outgoing("cp1252_text", CP1252, "café €\u0081\u4e2d")
outgoing("ascii_text", ASCII, "plain é?")
outgoing("zero_inside", UTF8, "ab\x00cd")
# Past the send buffer: 8190 ASCII characters and then characters of several bytes.
outgoing("utf8_past_send_buffer", UTF8, awkward=b"a" * 8190 + bytes([0x82, 0x82, 0x80]))
outgoing("gbk_past_send_buffer", GBK, awkward=b"a" * 8190 + bytes([0x82, 0x83, 0x89]))
outgoing("awkward_each", CP932, awkward=bytes(range(0x80, 0xA0)))

# Formatted lines: format, two numbers, split, then texts (byte < 0x80 is itself, else a raw unit follows).
def line(name, which, a, b, split, text):
    write("fuzz_formatted_lines", name, bytes([which]) + struct.pack("<iI", a, b) + bytes([split]) + text)


percent = b"%s%d%%%u%x%" + b"\x80\x00\xd8" + b"%s" + b"\x80\x00\x00" + b"tail%"
for which in range(13):
    line(f"format_{which}", which, -2147483648 if which % 2 else 42, 4294967295, 128, percent)
line("format_any", 11, 7, 8, 200, b"%d %s %u %s %% %q %")

# Time stamps: sec, min, hour, mday, mon, year, wday, yday, isdst, gmtoff.
def stamp(name, *fields):
    write("fuzz_timestamp", name, struct.pack("<10i", *fields))


stamp("morning", 3, 5, 9, 1, 0, 124, 1, 0, 0, 0)
stamp("last_second", 60, 59, 23, 31, 11, 124, 2, 365, 1, 3600)
stamp("out_of_range", -1, 60, 24, 0, 12, -1900, 7, 366, -1, -86400)
stamp("extreme", -2147483648, 2147483647, 100, 0, 0, 2147483647, 0, 0, 0, 0)


# Profiles: the shipped ones, and a few refusals at each depth.
root = corpus.parent.parent
for shipped in sorted((root / "profiles").glob("*.json")):
    write("fuzz_profile_reader", shipped.stem, shipped.read_bytes())
write("fuzz_profile_reader", "every_section", b'{"profile":1,"name":"n","comment":"c","receive":{"hex":true,'
      b'"split":"read"},"send":{"hex":false,"escapes":true,"lineEnding":"crlf"},"replies":[{"name":"r",'
      b'"enabled":false,"when":"matches","hex":true,"pattern":"^(..)","reply":"{{1}} 00","delayMs":5}],'
      b'"messages":[{"name":"m","hex":false,"escapes":true,"lineEnding":"lf","text":"a\\\\n"}]}')
write("fuzz_profile_reader", "unknown_key", b'{"profile":1,"replies":[{"when":"is","pattern":"","reply":"","x":0}]}')
write("fuzz_profile_reader", "later_version", b'{"profile":2}')
write("fuzz_profile_reader", "escaped_text", b'{"profile":1,"name":"\\u00e9\\ud83d\\ude00\\u0000"}')


# Reply rules: kind and hex in byte 0, then pattern 0xFF reply 0xFF message.
def rule(name, when, hex_on, pattern, reply, message):
    write("fuzz_reply_template", name, bytes([when | (8 if hex_on else 0)]) + pattern + b"\xff" + reply + b"\xff" + message)


IS, STARTS, CONTAINS, ENDS, MATCHES = range(5)
rule("modbus", STARTS, True, b"", b"{{rx:0:2}} 00 00 00 05 {{rx:6:1}} 03 02 00 2A",
     bytes.fromhex("000700000006110300000001"))
rule("suback", STARTS, True, b"82", b"90 03 {{rx:2:2}} 00", bytes.fromhex("8209002a000474657374 01".replace(" ", "")))
rule("groups", MATCHES, False, b"^(\\w+) (\\w+)", b"{{2}} {{1}} {{counter}} {{time}}", b"hello world")
rule("escapes", CONTAINS, False, b"\\r\\n", b"+PONG\\r\\n", b"*1\r\n$4\r\nping\r\n")
rule("double", ENDS, False, b"", b"{{rx}}{{rx}}{{rx}}", b"x" * 30000)
