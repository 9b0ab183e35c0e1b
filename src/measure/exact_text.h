// A reading's text as Qt text, character for character. QString::fromUtf8 (and fromStdString)
// drops a byte-order mark at the start, so a level sent as U+FEFF "L" would be shown as "L"
// while the CSV keeps it; every reading text that the window shows goes through here instead.
#pragma once

#include <QString>
#include <string_view>

// text must be valid UTF-8, as every accepted reading's is.
QString exact_text(std::string_view text);
