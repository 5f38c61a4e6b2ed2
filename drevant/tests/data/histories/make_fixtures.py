#!/usr/bin/env python3
"""Writes the golden archives of the histories and the preset collection,
byte by byte from the stored-form tables (not from the program's own code),
so the tests can check that the program reads and writes exactly them.

Run from this folder: python3 make_fixtures.py
"""
import struct
from datetime import datetime

OLE_EPOCH = datetime(1899, 12, 30)
ID_EPOCH = datetime(2000, 1, 1)


def ole(dt):
    return (dt - OLE_EPOCH).total_seconds() / 86400.0


# ---- the framework's archive ----

def a_string(text):
    raw = text.encode('cp1252')
    assert len(raw) < 0xFF
    return bytes([len(raw)]) + raw


def a_dword(value):
    return struct.pack('<I', value)


def a_double(value):
    return struct.pack('<d', value)


def a_new_class(name, schema=1):
    return struct.pack('<HHH', 0xFFFF, schema, len(name)) + name.encode('ascii')


def a_class_ref(index):
    return struct.pack('<H', 0x8000 | index)


# ---- persistent records ----

def p_name(cls):
    name = ('class ' + cls).encode('ascii')
    return name + bytes(126 - len(name))


def p_version(version):
    return struct.pack('<h', version)


def p_string(text):
    raw = text.encode('cp1252')
    return struct.pack('<I', len(raw)) + raw


def p_datetime(dt, status=0):
    return struct.pack('<di', ole(dt), status)


def p_event_data(source, raised_utc, raised_local, received_local):
    raised_id = int((raised_utc - ID_EPOCH).total_seconds())
    return (p_name('COrbelEventData') + p_version(1) + p_string(source) + struct.pack('<I', raised_id) +
            p_datetime(raised_local) + p_datetime(received_local))


def gsm_record(wire_type, body, size):
    """'$$', wire type, body, then checksum (word sum of what precedes it),
    0x0A and 0x0D."""
    head = b'$$' + struct.pack('<H', wire_type) + body
    assert len(head) == size - 4, (len(head), size)
    checksum = sum(struct.unpack('<%dH' % (len(head) // 2), head)) & 0xFFFF
    return head + struct.pack('<H', checksum) + b'\x0a\x0d'


def fix_timestamp(dt):
    return struct.pack('<BBHBBB', dt.day, dt.month, dt.year, dt.hour, dt.minute, dt.second)


# ---- fixtures ----

def preset_collection():
    """Preset map views: CPresetMap is the name then x min, x max, y min,
    y max; the collection a DWORD count then each preset as an object."""
    out = a_new_class('CPresetMapCollection') + a_dword(2)
    out += a_new_class('CPresetMap') + a_string('Depot') + b''.join(
        a_double(v) for v in (-1.5, -1.25, 51.25, 51.5))
    out += a_class_ref(3) + a_string('North yard') + b''.join(
        a_double(v) for v in (0.5, 2.0, 52.0, 53.75))
    return out


def event_history():
    """Event history: a DWORD count, then each event as a persistent record.
    A base-station start-up (event part only) and a unit's real-time warning
    (event part, no fix yet, then event id 17, display mode 1 and the
    original text)."""
    startup = p_name('COrbelStartUpEvent') + p_version(1) + p_event_data(
        'KOVRA', datetime(2026, 5, 4, 7, 0, 0), datetime(2026, 5, 4, 8, 0, 0), datetime(2026, 5, 4, 8, 0, 0))
    empty_fix = gsm_record(2, bytes(40), 48)
    warning = (p_name('COrbelSimpleRealTimeWarningEvent') + p_version(1) +
               p_event_data('VAN7', datetime(2026, 5, 4, 9, 1, 0), datetime(2026, 5, 4, 10, 1, 0),
                            datetime(2026, 5, 4, 10, 1, 5)) +
               b'\x00' + struct.pack('<H', 411) + empty_fix +
               struct.pack('<ii', 17, 1) + p_string('Door open'))
    return a_new_class('COrbelEventHistory') + a_dword(2) + startup + warning


def sms_history():
    """SMS history: a DWORD count, then each SMS as a persistent record. One
    SMS to send (version 2): transaction time, caller id, priority (level,
    time, hash), service centre (length, type, number), first octet, message
    reference, destination (digits, type, number), protocol id, coding
    scheme, validity period, user data (length, septets), data type."""
    submit = (p_name('CSmsSubmitPDU') + p_version(2) + p_datetime(datetime(2026, 5, 4, 11, 30, 0)) +
              p_string('Office') + struct.pack('<I', 5) + p_datetime(datetime(2026, 5, 4, 11, 30, 0)) +
              struct.pack('<H', 0) + bytes([0, 0]) + p_string('') + bytes([0x11, 0]) +
              bytes([12, 0x91]) + p_string('447700900123') + bytes([0, 0x00, 0xA8]) +
              bytes([5]) + b'Hello' + struct.pack('<I', 0))
    return a_new_class('CSmsHistory') + a_dword(1) + submit


def driver_message_history():
    """Driver messages: a DWORD count, then each message as an object: unit
    count, units, unread, replies pending, text, record present, and the
    stored record (class id, then the record). An in-cab reply (604, 48
    bytes: serial at 8, lookup code, solicited, by SMS, text at 28, sent
    time at 36) from VAN7, unread, and a message without a record."""
    body = (struct.pack('<HH', 0, 0xFFFF) + b'2605040900000012' + bytes([1, 1, 0, 0]) +
            b'OK' + bytes(6) + fix_timestamp(datetime(2026, 5, 4, 9, 0, 30)) + b'\x00')
    reply = gsm_record(34, body, 48)
    first = (a_new_class('COnScreenMessage') + a_dword(1) + a_string('VAN7') + a_dword(1) + a_dword(0) +
             a_string('OK, on my way') + a_dword(1) + struct.pack('<H', 604) + reply)
    second = a_class_ref(3) + a_dword(1) + a_string('PH1') + a_dword(0) + a_dword(0) + a_string('') + a_dword(0)
    return a_new_class('COnScreenMessageHistory') + a_dword(2) + first + second


FIXTURES = {
    'preset_collection.bin': preset_collection,
    'event_history.bin': event_history,
    'sms_history.bin': sms_history,
    'driver_message_history.bin': driver_message_history,
}

if __name__ == '__main__':
    for name, build in FIXTURES.items():
        with open(name, 'wb') as f:
            f.write(build())
