#pragma once

#include "ui/window_context.h"

#include <QDialog>

#include <memory>

namespace velmo {

/// Shows the usage agreement, and closes only when it has been accepted.
class Agreement_TestDialog : public QDialog
{
    Q_OBJECT

public:
    Agreement_TestDialog();

    /// Escape and the title bar's button both end here.
    void reject() override;

Q_SIGNALS:
    void mysignal(bool is_agree);
};

/// The box "同意使用协议", whose state is the only record of acceptance.
class Agreement : public QObject
{
public:
    explicit Agreement(WindowContext& window);

    bool agree_detect();

private:
    void agree();
    void agreement_gui();
    void receive_agreement(bool is_agree);

    WindowContext& m_window;
    std::unique_ptr<Agreement_TestDialog> m_dialog;
};

} // namespace velmo
