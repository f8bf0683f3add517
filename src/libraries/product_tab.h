#pragma once

#include "libraries/library_tab.h"

namespace velmo {

/// Whether a command says that it is done. It reports a failure either way.
enum class Tip { Silent, Shown };

/// The tab "商品编码": the product library, its codes, and smart coding.
class ProductTab : public LibraryTab
{
public:
    explicit ProductTab(WindowContext& context);

    /// A failure is only logged, and the calling command goes on.
    void spbm_fetchall() { model().refresh(); }

    /// The product code repair, in a guard of its own.
    void check_spbm(Tip tip);

    /// Ends what set_single_spbm() began. Refuses when no product waits for a code.
    void code_waiting_product(const QString& code, const QString& short_name);

private:
    void delete_all_spbm();

    void add_spbm();
    void import_spbm_excel();
    void export_spbm_excel();

    void set_single_spbm();
    void set_spbm_batch();
    void change_oil();
    void update_base_spbm();

    void smart_spbm_search();
    void smart_spbm_amount();

    void repair_and_tell(const QString& completion_message);

    std::optional<RowId> m_current_spbm_id; ///< the product that waits for a picked code
};

} // namespace velmo
