#pragma once

// Reads a printed PDF back with poppler's tools: the page count (pdfinfo) and where each word stands
// (pdftotext -bbox), in points from the paper's top-left corner.

#include <QString>

#include <vector>

namespace printtest {

struct PdfWord {
    int page = 0; // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

struct PdfPage {
    double width = 0, height = 0; // points
};

// The page count; -1 when the file cannot be read.
int pdfPageCount(const QString& path);
std::vector<PdfPage> pdfPages(const QString& path);
std::vector<PdfWord> pdfWords(const QString& path);

// The words that begin each printed line, page by page: a line is the words that share a top.
std::vector<std::vector<QString>> pdfLineStarts(const std::vector<PdfWord>& words);

} // namespace printtest
