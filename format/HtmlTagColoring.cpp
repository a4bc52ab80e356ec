#include "format/HtmlTagColoring.h"

#include "platform/RichTextBox.h"

#include <vector>

namespace format {

namespace {
constexpr platform::OleColor kRed = 255;
}

void ColorHtmlTags(platform::RichTextBox& control) {
    const QString text = control.Text();
    std::vector<platform::TextSpan> spans;
    // 0-based here; the search for the next "<" starts at the last span's ">".
    qsizetype tagEnd = 0;
    for (;;) {
        const qsizetype tagStart = text.indexOf(QLatin1Char('<'), tagEnd);
        if (tagStart < 0)
            break;
        tagEnd = text.indexOf(QLatin1Char('>'), tagStart);
        const bool last = tagEnd < 0;
        if (last)
            tagEnd = text.size() - 1;
        spans.push_back({tagStart, tagEnd - tagStart + 1});
        if (last)
            break;
    }
    if (spans.empty())
        return;
    control.ColorSpans(spans, kRed);
    control.setSelStart(spans.back().start);
    control.setSelLength(spans.back().length);
}

} // namespace format
