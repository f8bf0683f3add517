#pragma once

// Reads a rich text as the widget shows it, for comparing a form's texts paragraph by paragraph.

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

namespace velmo {

/// The paragraphs of `html` as plain text; a line break inside a paragraph reads as "\n".
/// "<p>a</p><p><br/></p>" gives {"a", "\n"}; a text that is not rich gives its lines.
inline QStringList paragraphs(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        result << block.text().replace(QChar::LineSeparator, u'\n');
    return result;
}

} // namespace velmo
