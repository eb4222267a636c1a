#pragma once

// For the platform's own window code only: captions between the system's form and the
// toolkit's.

#include <QString>

#include <string_view>

// The system marks a caption's mnemonic letter with "~"; the toolkit marks it with "&"
// and shows "&&" as one "&".
QString MnemonicToQt(std::string_view caption);
// The caption as shown, without its mnemonic mark.
std::string_view::size_type MnemonicIndex(std::string_view caption);
QString CaptionWithoutMnemonic(std::string_view caption);
