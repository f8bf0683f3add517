/*
 * Copies the settings between the widgets and a `StoredSettings` record, in both directions and
 * without touching the database. The places for merging have no widget of their own: `show_hbsw`
 * writes them into the merge box's caption and `shown_hbsw` parses them out again.
 * `shown_settings` takes them as an argument, so the caller decides what applies when the caption
 * holds no usable number.
 */
#include "app/settings_form.h"

#include "core/numbers.h"
#include "core/text.h"
#include "ui/form.h"

#include <utility>

namespace velmo {

namespace {

// The number follows without a space: 2 places read "合并舍位2". Reader and writer both depend on this
// prefix.
constexpr QStringView merge_caption = u"合并舍位";

// The current text goes along with the items because an editable box can show a typed name that
// its list lacks.
NameList shown_names(const QComboBox& box)
{
    QStringList items;
    for (int index = 0; index < box.count(); ++index)
        items << box.itemText(index);
    return NameList::from(items, box.currentText());
}

// The names are appended to what the box holds, so this suits one filling at start-up. The index
// comes second, as it has to point at an item already there.
void show_names(QComboBox& box, const NameList& list)
{
    box.addItems(list.names);
    box.setCurrentIndex(list.index);
}

} // namespace

std::optional<int> shown_hbsw(const Ui_MainWindow& form)
{
    // Cuts the prefix off by its length without comparing it: "合并舍位2" leaves "2".
    const QString places_text = form.is_djhb_checkBox->text().mid(merge_caption.size());
    const std::optional<qint64> places = parse_integer(places_text);
    // The parser works in 64 bits. A caption with 3000000000 parses but does not fit an int, so it
    // gives nothing instead of a wrapped number.
    return places && std::in_range<int>(*places) ? std::optional(int(*places)) : std::nullopt;
}

StoredSettings shown_settings(const Ui_MainWindow& form, int hbsw)
{
    // Designated initializers must keep the order in which `StoredSettings` declares its members.
    // Combo boxes are stored by their text, not their index, so rewording an item in the form
    // changes what is stored and which stored rows still match.
    return {
        .kprj = form.kprj_comboBox->currentText(),
        .kplx = form.kplx_comboBox->currentText(),
        .spbm_bbh = strip(form.spbm_bbh_lineEdit->text()),
        .djlx = form.djlx_comboBox->currentText(),
        .djsf = form.djsf_comboBox->currentText(),
        .kpr = shown_names(*form.kpr_comboBox),
        .skr = shown_names(*form.skr_comboBox),
        .fhr = shown_names(*form.fhr_comboBox),
        .fp_bb = form.fpbb_comboBox->currentText().toDouble(),
        .fp_low_per = form.fp_low_per_doubleSpinBox->value(),
        .fp_up_per = form.fp_up_per_doubleSpinBox->value(),
        .cflj_mode = form.chaifen_leijia_mode_comboBox->currentText(),
        .cflj_max_row = form.cflj_max_row_doubleSpinBox->value(),
        .keep_djsl = form.is_keep_djsl_checkBox->isChecked(),
        .is_match_gfxx = form.is_match_gfxx_checkBox->isChecked(),
        .is_match_spbm = form.is_match_spbm_checkBox->isChecked(),
        .current_gfmc = form.gfmc_label->text(),
        .current_xfmc = form.xfmc_label->text(),
        .is_cflj = form.is_cflj_checkBox->isChecked(),
        .is_djhb = form.is_djhb_checkBox->isChecked(),
        .hbsw = hbsw,
        .is_no_oil = form.is_no_oil_checkBox->isChecked(),
    };
}

// `SettingsController::start` calls this before it connects its saves. Connected earlier, the
// setters would each start a save of a half-filled form.
void show_settings(Ui_MainWindow& form, const StoredSettings& stored)
{
    form.kprj_comboBox->setCurrentText(stored.kprj);
    form.kplx_comboBox->setCurrentText(stored.kplx);
    form.spbm_bbh_lineEdit->setText(stored.spbm_bbh);
    form.djlx_comboBox->setCurrentText(stored.djlx);
    form.djsf_comboBox->setCurrentText(stored.djsf);
    show_names(*form.kpr_comboBox, stored.kpr);
    show_names(*form.skr_comboBox, stored.skr);
    show_names(*form.fhr_comboBox, stored.fhr);
    // The number is matched against the items by its text: 10.0 becomes "10", so an item written
    // "10.0" would not be found.
    form.fpbb_comboBox->setCurrentText(QString::number(stored.fp_bb));
    // A spin box clamps to its range. A stored value beyond it shows as the nearest limit, and the
    // next save stores that limit.
    form.fp_low_per_doubleSpinBox->setValue(stored.fp_low_per);
    form.fp_up_per_doubleSpinBox->setValue(stored.fp_up_per);
    form.chaifen_leijia_mode_comboBox->setCurrentText(stored.cflj_mode);
    form.cflj_max_row_doubleSpinBox->setValue(stored.cflj_max_row);
    form.is_keep_djsl_checkBox->setChecked(stored.keep_djsl);
    form.is_match_gfxx_checkBox->setChecked(stored.is_match_gfxx);
    form.is_match_spbm_checkBox->setChecked(stored.is_match_spbm);
    form.gfmc_label->setText(stored.current_gfmc);
    form.xfmc_label->setText(stored.current_xfmc);
    form.is_cflj_checkBox->setChecked(stored.is_cflj);
    form.is_djhb_checkBox->setChecked(stored.is_djhb);
    show_hbsw(form, stored.hbsw);
    form.is_no_oil_checkBox->setChecked(stored.is_no_oil);
}

void show_hbsw(Ui_MainWindow& form, int hbsw)
{
    // Replaces the whole caption, so repeated calls do not pile up numbers.
    form.is_djhb_checkBox->setText(merge_caption.toString() + QString::number(hbsw));
}

} // namespace velmo
