/*
 * Turns captions whose mnemonic letter is marked with "~" into toolkit text: MnemonicToQt maps "~"
 * to "&" and doubles "&", while CaptionWithoutMnemonic drops each "~".
 */
#include "platform/widgets/CaptionTextPrivate.h"

#include "platform/widgets/ControlsPrivate.h"

QString MnemonicToQt(std::string_view caption)
{
    std::string text;
    for (char c : caption) {
        if (c == '&')
            text += "&&";
        else if (c == '~')
            text += '&';
        else
            text += c;
    }
    return ToQString(text);
}

// Gives npos when the caption holds no "~".
std::string_view::size_type MnemonicIndex(std::string_view caption) { return caption.find('~'); }

QString CaptionWithoutMnemonic(std::string_view caption)
{
    std::string text;
    for (char c : caption)
        if (c != '~')
            text += c;
    return ToQString(text);
}
