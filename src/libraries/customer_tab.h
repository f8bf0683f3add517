#pragma once

#include "libraries/library_tab.h"

namespace velmo {

/// The tab "客户编码": the customer library, and the choice of the default buyer and seller.
class CustomerTab : public LibraryTab
{
public:
    explicit CustomerTab(WindowContext& context);

    /// A failure reaches the calling command.
    void khbm_fetchall() { model().reread(); }

private:
    void add_khbm();
    void import_khbm_excel();
    void export_khbm_excel();
    void smart_add_row_khbm();

    void set_default_buyer();
    void set_default_seller();
    void set_default(const QString& party, void (WindowContext::*store)(const QString&));
};

} // namespace velmo
