#include "workbook/container.h"

#include "workbook/failures.h"

#include <QStringList>

#include <gsf/gsf.h>

#include <algorithm>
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
Owned<GsfInfile> open_root(const QByteArray& bytes, GsfInfile* (*open)(GsfInput*, GError**))
{
    start_gsf();
    const Owned<GsfInput> input(gsf_input_memory_new(unsigned_data(bytes), bytes.size(), false));
    Owned<GsfInfile> root(open(input.get(), nullptr));
    if (!root)
        throw Error(failures::damaged);
    return root;
}

Owned<GsfInput> open_child(GsfInfile* folder, const QString& name)
{
    if (Owned<GsfInput> child{gsf_infile_child_by_name(folder, qUtf8Printable(name))})
        return child;
    // Asking for a name takes as long as the folder is, so a padded one is not searched whole.
    constexpr int max_searched = 4096;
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

} // namespace

struct Container::Handle
{
    QByteArray bytes;
    Owned<GsfInfile> root;
};

struct Member::Handle
{
    QByteArray container_bytes;
    Owned<GsfInput> input;
};

Member::Member(std::shared_ptr<Handle> handle)
    : m_handle(std::move(handle))
{
}

qint64 Member::size() const
{
    return gsf_input_size(m_handle->input.get());
}

qint64 Member::read(char* data, qint64 max_size)
{
    GsfInput* input = m_handle->input.get();
    const qint64 count = std::min<qint64>(max_size, gsf_input_remaining(input));
    if (count <= 0)
        return 0;
    return gsf_input_read(input, count, reinterpret_cast<guint8*>(data)) ? count : -1;
}

QByteArray Member::read_all()
{
    // Only OLE2 members are read whole, and those are not compressed.
    if (size() < 0 || size() > m_handle->container_bytes.size())
        throw Error(failures::damaged);
    QByteArray bytes(int(size()), Qt::Uninitialized);
    if (read(bytes.data(), bytes.size()) != bytes.size())
        throw Error(failures::damaged);
    return bytes;
}

Container::Container(std::shared_ptr<Handle> handle)
    : m_handle(std::move(handle))
{
}

Container Container::ole(const QByteArray& bytes)
{
    return Container(
        std::make_shared<Handle>(Handle{bytes, open_root(bytes, gsf_infile_msole_new)}));
}

Container Container::zip(const QByteArray& bytes)
{
    return Container(std::make_shared<Handle>(Handle{bytes, open_root(bytes, gsf_infile_zip_new)}));
}

std::optional<Member> Container::open(const QString& path) const
{
    Owned<GsfInput> input(GSF_INPUT(g_object_ref(m_handle->root.get())));
    for (const QString& name : path.split('/')) {
        input = open_child(GSF_INFILE(input.get()), name);
        if (!input)
            return std::nullopt;
    }
    return Member(
        std::make_shared<Member::Handle>(Member::Handle{m_handle->bytes, std::move(input)}));
}

QByteArray make_ole_file(const char* name, const QByteArray& content)
{
    start_gsf();
    const Owned<GsfOutput> memory(gsf_output_memory_new());
    const Owned<GsfOutfile> root(gsf_outfile_msole_new(memory.get()));
    const Owned<GsfOutput> member(gsf_outfile_new_child(root.get(), name, false));
    const bool is_written = gsf_output_write(member.get(), content.size(), unsigned_data(content))
                            && gsf_output_close(member.get())
                            && gsf_output_close(GSF_OUTPUT(root.get()));
    if (!is_written)
        throw Error(failures::not_written);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    return {reinterpret_cast<const char*>(bytes), int(gsf_output_size(memory.get()))};
}

} // namespace velmo::workbook
