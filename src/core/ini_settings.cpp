#include "core/ini_settings.h"

#include "core/cipher.h"
#include "core/encoding.h"
#include "core/error.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/schema.h"
#include "core/text.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace velmo {

namespace {

enum class Group { security, services, support };
constexpr const char* ini_groups[] = {"security", "services", "support"}; ///< by Group

struct IniKey
{
    Group group;
    const char* name;
    QString IniSettings::*value;
};

/// In the order in which missing keys are added.
constexpr IniKey ini_keys[] = {
    {Group::security, "cipher_key", &IniSettings::cipher_key},
    {Group::security, "ca_file", &IniSettings::ca_file},
    {Group::services, "smart_coding_url", &IniSettings::smart_coding_url},
    {Group::services, "pdf_url", &IniSettings::pdf_url},
    {Group::services, "token_url", &IniSettings::token_url},
    {Group::services, "request_salt", &IniSettings::request_salt},
    {Group::services, "password_salt", &IniSettings::password_salt},
    {Group::support, "qq", &IniSettings::my_soft_qq},
};
constexpr std::size_t cipher_key = 0; ///< in ini_keys

bool is_named(QStringView name, const char* known)
{
    return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void refuse(const QString& reason)
{
    throw Refusal(
        QString("无法读取 %1：%2。请修正或从备份恢复该文件后再启动。").arg(paths::ini, reason));
}

[[noreturn]] void refuse_line(int number, const QString& what)
{
    refuse(QString("第 %1 行%2").arg(QString::number(number), what));
}

/// Whether `line` holds the key's name and then "=", as its own line would.
bool holds_key(QStringView line, const char* name)
{
    const QLatin1String key(name);
    for (qsizetype at = line.indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
         at = line.indexOf(key, at + 1, Qt::CaseInsensitive)) {
        qsizetype after = at + key.size();
        while (after < line.size() && line[after].isSpace())
            ++after;
        if (after < line.size() && line[after] == '=')
            return true;
    }
    return false;
}

QString unquoted(const QString& value)
{
    const bool is_quoted = value.size() >= 2 && value.startsWith('"') && value.endsWith('"');
    return is_quoted ? value.mid(1, value.size() - 2) : value;
}

/// Where a reading found each group and key, by line number; 0 where it found none.
struct Layout
{
    std::array<int, std::size(ini_groups)> group_ends{}; ///< the group's last header or key
    std::array<int, std::size(ini_keys)> key_lines{};
};

/// The first line that holds each key's `name=`, as its own line or inside another that is no
/// comment; 0 for none.
using Mentions = std::array<int, std::size(ini_keys)>;

void note_mentions(Mentions& mentions, QStringView line, int number)
{
    for (std::size_t key = 0; key < std::size(ini_keys); ++key) {
        if (!mentions[key] && holds_key(line, ini_keys[key].name))
            mentions[key] = number;
    }
}

/// A key's line joined to another must not make way for its default, which would cost every saved
/// password where it is the cipher key. Refuses the first such line.
void refuse_joined_keys(const Layout& layout, const Mentions& mentions)
{
    std::optional<std::size_t> joined;
    for (std::size_t key = 0; key < std::size(ini_keys); ++key) {
        if (!layout.key_lines[key] && mentions[key]
            && (!joined || mentions[key] < mentions[*joined]))
            joined = key;
    }
    if (joined)
        refuse_line(mentions[*joined],
                    QString("含有 %1，但不是它的设置").arg(ini_keys[*joined].name));
}

/// Reads `text` into `settings`, refusing any line that is not blank, a comment, a group or a
/// known key in its group. Names are compared without regard to case; a value is literal.
Layout read_lines(const QString& text, IniSettings& settings)
{
    Layout layout;
    Mentions mentions{};
    std::optional<std::size_t> group;
    const QStringList lines = text.split('\n');
    for (int index = 0; index < lines.size(); ++index) {
        const int number = index + 1;
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue; // whatever a comment holds
        note_mentions(mentions, line, number);
        if (line.startsWith('[') && line.endsWith(']')) {
            const QStringView name = QStringView(line).mid(1, line.size() - 2);
            const auto found =
                std::find_if(std::begin(ini_groups), std::end(ini_groups),
                             [&](const char* known) { return is_named(name, known); });
            if (found == std::end(ini_groups))
                refuse_line(number, "不是已知的分组：" + quoted(line));
            group = found - std::begin(ini_groups);
            layout.group_ends[*group] = number;
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals <= 0)
            refuse_line(number, "不是设置、分组或注释");
        const QString name = line.left(equals).trimmed();
        const auto key =
            std::find_if(std::begin(ini_keys), std::end(ini_keys),
                         [&](const IniKey& known) { return is_named(name, known.name); });
        if (key == std::end(ini_keys))
            refuse_line(number, "不是已知的设置：" + quoted(name));
        const auto key_group = std::size_t(key->group);
        if (group != key_group)
            refuse_line(number, QString("的 %1 不在 [%2] 分组中").arg(name, ini_groups[key_group]));
        const auto key_index = std::size_t(key - std::begin(ini_keys));
        int& key_line = layout.key_lines[key_index];
        if (key_line)
            refuse_line(number,
                        QString("的 %1 已在第 %2 行设置过").arg(name, QString::number(key_line)));
        key_line = number;
        layout.group_ends[key_group] = number;
        const QString value = unquoted(line.mid(equals + 1).trimmed());
        if (key_index == cipher_key && !is_cipher_key(value))
            refuse_line(number, QString("的 %1 不是16个字母或数字").arg(name));
        settings.*key->value = value;
    }
    refuse_joined_keys(layout, mentions);
    return layout;
}

/// Ends the last line of `text`, unless it is ended or there is none.
void end_line(QByteArray& text, const QByteArray& line_end)
{
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += line_end;
}

/// `body` with a line for every key that `layout` lacks: behind the last line of its group, or in
/// the group added at the end, ended as the body's first line is.
QByteArray with_missing_keys(const QByteArray& body, const Layout& layout,
                             const IniSettings& settings)
{
    const int first_end = body.indexOf('\n');
    const QByteArray line_end = first_end > 0 && body[first_end - 1] == '\r' ? "\r\n" : "\n";
    QList<int> line_ends; // behind each line and its break
    for (int at = first_end; at >= 0; at = body.indexOf('\n', at + 1))
        line_ends.append(at + 1);
    line_ends.append(body.size());

    std::map<int, QByteArray> added; // by the offset in the body where the lines go
    std::array<QByteArray, std::size(ini_groups)> new_groups;
    for (std::size_t index = 0; index < std::size(ini_keys); ++index) {
        if (layout.key_lines[index])
            continue;
        const IniKey& key = ini_keys[index];
        const QByteArray line =
            QByteArray(key.name) + '=' + (settings.*key.value).toUtf8() + line_end;
        const int group_end = layout.group_ends[std::size_t(key.group)];
        if (group_end)
            added[line_ends[group_end - 1]] += line;
        else
            new_groups[std::size_t(key.group)] += line;
    }

    QByteArray text;
    int copied = 0;
    for (const auto& [at, lines] : added) {
        text += body.mid(copied, at - copied);
        copied = at;
        end_line(text, line_end);
        text += lines;
    }
    text += body.mid(copied);
    for (std::size_t group = 0; group < new_groups.size(); ++group) {
        if (new_groups[group].isEmpty())
            continue;
        end_line(text, line_end);
        if (!text.trimmed().isEmpty() && !text.endsWith(line_end + line_end))
            text += line_end; // a blank line between groups, as the program has always written
        text += '[' + QByteArray(ini_groups[group]) + ']' + line_end + new_groups[group];
    }
    return text;
}

} // namespace

IniSettings load_ini_settings()
{
    const bool exists = QFile::exists(paths::ini);
    const QByteArray stored = exists ? read_bytes(paths::ini) : QByteArray();
    const std::optional<QString> text = from_utf8(stored);
    if (!text || text->contains(QChar(0))) // UTF-16 is valid UTF-8 where it holds only ASCII
        refuse("文件编码须为 UTF-8");
    const bool has_mark = text->startsWith(u'\uFEFF');

    IniSettings settings;
    const Layout layout = read_lines(text->mid(has_mark ? 1 : 0), settings);
    if (std::all_of(layout.key_lines.begin(), layout.key_lines.end(),
                    [](int line) { return line; }))
        return settings;

    if (!layout.key_lines[cipher_key]) {
        // An emptied or cut file, as an editor's save or a power cut leaves it, still holds the
        // passwords' key in its backup.
        if (exists && holds_saved_password())
            throw Refusal(QString("%1 中没有 security/cipher_key，而 %2 中保存的密码须用它解密。"
                                  "请从备份恢复 %1 后再启动；或删除 %1，以新的设置启动，"
                                  "之后须重新输入保存的密码。")
                              .arg(paths::ini, paths::database));
        // A new key is stored before any password is saved with it, or that password would be lost.
        settings.cipher_key = make_cipher_key();
    }
    const int mark_size = has_mark ? 3 : 0;
    write_bytes(paths::ini,
                stored.left(mark_size) + with_missing_keys(stored.mid(mark_size), layout, settings),
                Access::OwnerOnly);
    return settings;
}

} // namespace velmo
