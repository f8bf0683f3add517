#pragma once

#include "ui/window_context.h"

#include <memory>

namespace velmo {

class ClassificationTab;
class ListImport;
class Zdy_ReferenceDataDlg;

/// Opens the dialog for lists in a custom layout, and has what it imports organized.
class CustomImport : public QObject
{
public:
    CustomImport(WindowContext& window, ListImport& list_import, ClassificationTab& classification);
    ~CustomImport() override;

protected:
    /// Closes the dialog with the main window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zdy_gui();
    void receive_zdy();

    WindowContext& m_window;
    ListImport& m_list_import;
    ClassificationTab& m_classification;
    std::unique_ptr<Zdy_ReferenceDataDlg> m_dialog; ///< kept when closed: its job may still run
};

} // namespace velmo
