// Mixin of records that carry a driver's or the office's text (in-cab
// messages, SMS texts): what the message windows and the message text log
// need from them. The incoming and outgoing kinds only tell the direction.
#pragma once

#include <string>

class CDisplayMessage {
public:
    virtual ~CDisplayMessage() = default;
    // The message's 16-character serial.
    virtual std::string GetSerial() = 0;
    virtual int GetDisplayIcon() const = 0;
    virtual std::string GetMessageText() = 0;
    virtual bool DeliveredBySMS() const = 0;
    // Adds the text to the message text log; the base writes nothing.
    virtual bool AddToTextLog(std::string text) const {
        (void)text;
        return true;
    }
};

class CDisplayMessageIncoming : public CDisplayMessage {};
class CDisplayMessageOutgoing : public CDisplayMessage {};
