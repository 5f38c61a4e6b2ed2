#!/usr/bin/python3
# An independent SMS codec (python-gammu) for the agreement tests.
# One request per input line, one answer line each:
#   D <hex SUBMIT PDU with its service-centre field>
#       -> "<number>\t<coding>\t<text as hexadecimal Latin-1 bytes>"
#   E <number>\t<YYYY-MM-DD HH:MM:SS>\t<text>
#       -> the hexadecimal DELIVER PDU (service centre +447785016005)
# Exits 77 when python-gammu is missing.
import datetime
import sys

try:
    import gammu
except ImportError:
    sys.stderr.write("python3-gammu is not installed\n")
    sys.exit(77)


def decode(hex_pdu):
    sms = gammu.DecodePDU(bytes.fromhex(hex_pdu), SMSC=True)
    text = sms["Text"]
    data = text if isinstance(text, bytes) else text.encode("latin-1")
    return "%s\t%s\t%s" % (sms["Number"], sms["Coding"], data.hex().upper())


def encode(request):
    number, when, text = request.split("\t", 2)
    sms = {
        "Number": number,
        "Text": text,
        "SMSC": {"Number": "+447785016005", "Location": 0},
        "DateTime": datetime.datetime.strptime(when, "%Y-%m-%d %H:%M:%S"),
        "Coding": "Default_No_Compression",
        "Folder": 0,
        "Location": 0,
        "Class": -1,
    }
    return gammu.EncodePDU(sms, "Deliver").hex().upper()


for line in sys.stdin:
    line = line.rstrip("\n")
    try:
        if line.startswith("D "):
            print(decode(line[2:]))
        elif line.startswith("E "):
            print(encode(line[2:]))
        else:
            print("?")
    except Exception as error:  # one bad request must not end the others
        print("ERROR %s" % error)
    sys.stdout.flush()
