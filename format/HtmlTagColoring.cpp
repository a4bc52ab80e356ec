#include "format/HtmlTagColoring.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/LongWork.h"

#include <QTextEdit>

#include <vector>

namespace format {

namespace {
constexpr platform::OleColor kRed = 255;
}

void ColorHtmlTags(platform::RichTextBox& control) {
    const QString text = control.Text();
    // Tags that touch ("<li><a>") are coloured as one run: each run costs the document two splits of its
    // fragment tree, so markup with adjacent tags takes about half the work. Which characters end up red
    // is the same.
    std::vector<platform::TextSpan> runs;
    platform::TextSpan last;
    // 0-based here; the search for the next "<" starts at the last span's ">".
    qsizetype tagEnd = 0;
    for (;;) {
        const qsizetype tagStart = text.indexOf(QLatin1Char('<'), tagEnd);
        if (tagStart < 0)
            break;
        tagEnd = text.indexOf(QLatin1Char('>'), tagStart);
        const bool end = tagEnd < 0;
        if (end)
            tagEnd = text.size() - 1;
        last = {tagStart, tagEnd - tagStart + 1};
        if (!runs.empty() && runs.back().start + runs.back().length == last.start)
            runs.back().length += last.length;
        else
            runs.push_back(last);
        if (end)
            break;
    }
    if (runs.empty())
        return;
    platform::LongWork work(control.widget()->window(), QStringLiteral("Coloring"));
    control.ColorSpans(runs, kRed, [&work](double done) { work.step(done); });
    control.setSelStart(last.start);
    control.setSelLength(last.length);
}

} // namespace format
