// The RTF reader and writer: formatted texts of plans and profiles are stored as RTF.

#include "fuzz_support.h"

#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = InputText(data, size);
    LooksLikeRtf(text);
    RtfToPlainText(text);
    QTextDocument document;
    ReadRtfDocument(text, document);
    // What the writer makes, the reader reads.
    const QString written = WriteRtfDocument(document);
    QTextDocument again;
    ReadRtfDocument(written, again);
    return 0;
}
