#pragma once

#include "pipeline/organize/smart_coder.h"
#include "ui/window_context.h"

namespace velmo {

class ClassificationTab;
class CustomerTab;
class MainList;
class ProductTab;

/// The tabs of the libraries, which an import draws on and adds to.
struct LibraryTabs
{
    CustomerTab& customers;
    ProductTab& products;
    ClassificationTab& classification;
};

/// The commands that bring a goods list into the main tab, and the results of their jobs.
class ListImport : public QObject
{
public:
    ListImport(WindowContext& window, MainList& list, LibraryTabs libraries);

    void read_simple_data_to_db2();
    void read_data_to_db2();

    /// Starts the organizing pass for a list that is already in `main`. Refuses if busy.
    void organize();

    /// Shows the main list and the libraries as the database holds them.
    void refresh_lists();

private:
    using ListJob =
        std::function<WorkerReport(const Settings&, const SmartCoder&, const Reporter&)>;

    void start_import(const ListJob& job);
    void start_job(const ListJob& job);

    void show_result(const WorkerReport& report);
    void show_failure(const QString& reason);
    void show_list();
    void show_sum();
    void show_status(const QString& text);

    WindowContext& m_window;
    MainList& m_list;
    LibraryTabs m_libraries;
};

} // namespace velmo
