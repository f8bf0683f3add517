/*
 * Opens OLE2 and zip containers from bytes in memory, hands out their members, and builds OLE2
 * files. Every open goes through open_root(), which starts libgsf on first use, and then through
 * open_child(), for zip paths by way of open_path(). libgsf reads straight from the caller's
 * buffer, so each opened member travels in an Input together with a share of those bytes. A
 * ZipMember sums its checksum while it is read, and verify() must come last, because it consumes
 * the rest before it compares.
 */
#include "workbook/container.h"

#include "workbook/bounds.h"
#include "workbook/container_checks.h"
#include "workbook/failures.h"

#include <QStringList>

#include <gsf/gsf.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace velmo::workbook {

namespace {

struct Unref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename Object>
using Owned = std::unique_ptr<Object, Unref>;

void start_gsf()
{
    // Several threads may open workbooks at once; call_once lets one of them initialize the
    // library while the others wait.
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // Its remarks on damaged files would fill the console; the failures reach us as results.
        const GLogFunc ignore = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
        for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:zip"})
            g_log_set_handler(domain, G_LOG_LEVEL_MASK, ignore, nullptr);
    });
}

const guint8* unsigned_data(const QByteArray& bytes)
{
    return reinterpret_cast<const guint8*>(bytes.constData());
}

/// `bytes` must outlive the result.
Owned<GsfInput> open_root(const QByteArray& bytes, GsfInfile* (*open)(GsfInput*, GError**))
{
    start_gsf();
    // The last argument tells libgsf not to free the buffer, which stays with the QByteArray.
    const Owned<GsfInput> input(gsf_input_memory_new(unsigned_data(bytes), bytes.size(), false));
    Owned<GsfInput> root(GSF_INPUT(open(input.get(), nullptr)));
    if (!root)
        throw Error(failures::damaged);
    return root;
}

Owned<GsfInput> open_child(GsfInput* parent, const QString& name)
{
    GsfInfile* folder = GSF_INFILE(parent);
    // The exact spelling is tried first, since it needs no walk through the folder. The walk below
    // finds other letter cases, such as "workbook" for "Workbook".
    if (Owned<GsfInput> child{gsf_infile_child_by_name(folder, qUtf8Printable(name))})
        return child;
    // Each step by index walks the folder anew, so a huge one is not searched whole.
    constexpr int max_searched = 4096;
    // Among more than 4096 children, a name in another letter case is found only if it comes early
    // enough. libgsf counts -1 for something that cannot have children, and the loop is then
    // skipped.
    const int count = std::min(gsf_infile_num_children(folder), max_searched);
    for (int index = 0; index < count; ++index) {
        const QString child_name = gsf_infile_name_by_index(folder, index);
        if (child_name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        Owned<GsfInput> child(gsf_infile_child_by_index(folder, index));
        if (!child)
            throw Error(failures::damaged);
        return child;
    }
    return nullptr;
}

Owned<GsfInput> open_path(GsfInput* root, const QString& path)
{
    // Some writers separate folders by backslashes, which makes the whole path one name.
    if (auto member = open_child(root, QString(path).replace('/', '\\')))
        return member;
    // The extra reference is given up when the loop replaces `input`, so the caller's root stays
    // open.
    Owned<GsfInput> input(GSF_INPUT(g_object_ref(root)));
    for (const QString& name : path.split('/')) {
        input = open_child(input.get(), name);
        if (!input)
            break;
    }
    return input;
}

} // namespace

// The order of the members matters: they are destroyed in reverse, so the handle is closed before
// the bytes under it can go. Copying a QByteArray shares its buffer, so the pointer that libgsf
// was given stays valid while this copy lives.
struct Input
{
    QByteArray bytes;
    Owned<GsfInput> handle;
};

std::optional<Stream> read_ole_member(const QByteArray& bytes, const QString& name)
{
    // This must precede open_root(), because libgsf already walks the directory while it opens the
    // file.
    check_ole_directory(bytes);
    const auto root = open_root(bytes, gsf_infile_msole_new);
    auto member = open_child(root.get(), name);
    if (!member)
        return std::nullopt;
    const qint64 size = gsf_input_size(member.get());
    // A member cannot be larger than the file around it. The check also keeps the size within the
    // int that is needed below.
    if (size <= 0 || size > bytes.size())
        throw Error(failures::damaged);
    // Without a target buffer, libgsf returns a pointer to memory that it manages itself. The
    // Stream therefore has to carry the open member as its owner, or its bytes would dangle.
    const guint8* content = gsf_input_read(member.get(), size, nullptr);
    if (!content)
        throw Error(failures::damaged);
    return Stream{QByteArray::fromRawData(reinterpret_cast<const char*>(content), int(size)),
                  std::make_shared<Input>(Input{bytes, std::move(member)})};
}

QByteArray make_ole_file(const char* name, const QByteArray& content)
{
    start_gsf();
    const Owned<GsfOutput> memory(gsf_output_memory_new());
    const Owned<GsfOutfile> root(gsf_outfile_msole_new(memory.get()));
    const Owned<GsfOutput> member(gsf_outfile_new_child(root.get(), name, false));
    // The member is closed before its parent, whose own close completes the container. The chain
    // stops at the first step that fails.
    const bool is_written = gsf_output_write(member.get(), content.size(), unsigned_data(content))
                            && gsf_output_close(member.get())
                            && gsf_output_close(GSF_OUTPUT(root.get()));
    if (!is_written)
        throw Error(failures::not_written);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    // This copies the bytes, which belong to `memory` and are freed with it on return.
    return {reinterpret_cast<const char*>(bytes), int(gsf_output_size(memory.get()))};
}

ZipMember::ZipMember(std::shared_ptr<Input> input, quint32 recorded_checksum)
    : m_input(std::move(input))
    , m_recorded_checksum(recorded_checksum)
{
}

qint64 ZipMember::read(char* data, qint64 max_size)
{
    GsfInput* input = m_input->handle.get();
    // libgsf fails a read that goes past the end, so the request is cut to what is left. That
    // makes 0 mean the end and leaves -1 for damage.
    const qint64 count = std::min<qint64>(max_size, gsf_input_remaining(input));
    if (count <= 0)
        return 0;
    auto* target = reinterpret_cast<guint8*>(data);
    if (!gsf_input_read(input, count, target))
        return -1;
    // The sum runs on from the previous call, so the sizes of the pieces do not change the result.
    m_checksum = crc32_z(m_checksum, target, count);
    return count;
}

void ZipMember::verify()
{
    std::array<char, 4096> rest;
    while (read(rest.data(), rest.size()) > 0) {
    }
    if (m_checksum != m_recorded_checksum)
        throw Error(failures::damaged);
}

Zip::Zip(const QByteArray& bytes)
    : m_root(std::make_shared<Input>(Input{bytes, open_root(bytes, gsf_infile_zip_new)}))
{
}

bool Zip::contains(const QString& path) const
{
    return open_path(m_root->handle.get(), path) != nullptr;
}

ZipMember Zip::open(const QString& path) const
{
    const QByteArray& bytes = m_root->bytes;
    auto member = open_path(m_root->handle.get(), path);
    if (!member)
        throw Error(failures::damaged);
    // No more than the claimed size is ever unpacked, so a false claim gains nothing.
    const qint64 plausible_size = std::max(16 * megabyte, max_compression_ratio * bytes.size());
    // The allowance is 100 times the size of the zip file, but at least 16 MB and at most 512 MB.
    // A file of 100 KB may unpack a member of 16 MB, one of 1 MB a member of 100 MB, and one of 10
    // MB stops at 512 MB.
    if (gsf_input_size(member.get()) > std::min(plausible_size, max_unpacked_size))
        throw Error(failures::too_large);
    // The member gets its own share of the bytes, so it can outlive the Zip.
    return {std::make_shared<Input>(Input{bytes, std::move(member)}),
            recorded_checksum(bytes, path)};
}

} // namespace velmo::workbook
