#pragma once

#include "platform/pdf/object_output.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <string>
#include <vector>

namespace pdf {

// Writes a PDF document page by page straight into its file: each page's content stream and
// then its page object go out as soon as the page is finished, so that what stays in memory
// until the end is the objects' offsets and the page tree's references, whatever the page
// count. At the end come the shared resources, the page tree, the catalogue, the document
// information, the cross-reference table and the trailer (finish()).
//
// Text is in the base-14 fonts (base14_fonts.h) with WinAnsiEncoding, never embedded;
// pictures are JPEG files passed through as they are (DCTDecode) or raw RGB samples
// (FlateDecode). Every page refers to one resource dictionary that names every font and
// picture of the document, so that a page carries no copy of it.
//
// The file replaces its target only when finish() completes (ReplacingFile); a file given
// up before that leaves the target as it was. Errors are Errors with their reason (a
// full disk, a picture that is not a JPEG), naming the file.
class DocumentWriter {
public:
    struct Settings {
        bool compress = false; // page contents through FlateDecode
        QString title;         // empty: none
        QByteArray creator;    // empty: none
        QByteArray producer;   // empty: none
    };

    // Writes into `file` (not owned; it must outlive this), which finish() commits.
    DocumentWriter(ReplacingFile& file, const Settings& settings);

    // The resource name ("F1", "F2" ...) of a base-14 face (base14::faceIndex).
    const char* font(int face);
    // Writes a picture and returns its resource name ("X1", ...). `jpeg` is a baseline or
    // progressive JPEG file of 1, 3 or 4 components. Throws Error when it is none.
    std::string addJpegImage(QByteArrayView jpeg);
    // Writes a picture of `width` x `height` pixels of 8-bit RGB samples, rows top to bottom
    // (3 x width x height bytes), compressed. Throws Error when the sizes do not match.
    std::string addRgbImage(int width, int height, QByteArrayView rgb);

    // Writes a page of `width` x `height` points drawn by `content` (a content stream whose
    // fonts and pictures are this writer's resource names). With `later` the page keeps a
    // second content stream, drawn over the first, to be given by writeLaterContent(); the
    // number returned names it (0 otherwise).
    int addPage(double width, double height, QByteArrayView content, bool later = false);
    // Writes the later content stream `number` that addPage() returned. A later stream never
    // written is written empty at the end.
    void writeLaterContent(int number, QByteArrayView content);

    int pageCount() const { return pageCount_; }

    // Writes what the pages share and the tables, and replaces the target with the file.
    void finish();

private:
    void writeContent(int number, QByteArrayView content);
    // `data` through zlib, into squeezed_.
    QByteArrayView squeeze(QByteArrayView data);
    // A node of the page tree: `kids` below it, `count` pages in all; `parent` 0: the root.
    void writePageList(int number, int parent, const std::vector<int>& kids, int count);
    void closeLeaf();

    ObjectOutput out_;
    Settings settings_;
    int catalog_;
    int root_;      // the page tree's root
    int resources_; // the shared resource dictionary
    int pageCount_ = 0;
    int leaf_ = 0;               // the page list the next page goes to; 0 before the first
    std::vector<int> leafPages_; // its pages' object numbers
    std::vector<int> leaves_;    // the root's kids
    struct UsedFont {
        int object = 0; // 0: not used yet
        std::string name;
    };
    std::array<UsedFont, 12> fonts_;
    std::vector<int> fontOrder_;                      // faces in the order of first use
    std::vector<std::pair<std::string, int>> images_; // name, object number
    std::vector<int> later_;                          // every later stream's number
    std::string squeezed_;                            // reused output of the compressor
};

} // namespace pdf
