// The two toolbar clips, drawn frame by frame.
//
// Phone: 40 x 40 pixels, 18 frames; frames 0 to 7 show a mobile phone
// sending radio waves, frames 8 to 17 the phone at rest. Mailbox: 150 x 40
// pixels, 9 frames; frame 0 a closed mailbox beside the two-line caption
// "no unread" / "messages", frames 1 to 8 the mailbox opening beside the
// word "MESSAGE", red on yellow in odd frames and yellow on red in even
// ones. Both play at 100 ms a frame; the background is transparent. A frame
// is drawn when asked for (a player asks when it first shows it).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace AnimationClips {

constexpr int kFrameMs = 100;

constexpr int kPhoneWidth = 40;
constexpr int kPhoneHeight = 40;
constexpr int kPhoneFrames = 18;
constexpr int kPhoneSendingFrames = 8;  // 0..7
constexpr int kPhoneRestFrame = 8;

constexpr int kMailWidth = 150;
constexpr int kMailHeight = 40;
constexpr int kMailFrames = 9;
constexpr int kMailRestFrame = 0;

// Where the caption of the mailbox clip is drawn, and its colours in a
// frame (background, text).
const QRect& MailCaptionRect();
QColor MailCaptionBackground(int frame);
QColor MailCaptionText(int frame);

// Frame 0 .. kPhoneFrames - 1 and 0 .. kMailFrames - 1.
QImage CellPhoneFrame(int frame);
QImage MailBoxFrame(int frame);

}  // namespace AnimationClips
