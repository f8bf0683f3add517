#pragma once

#include <QWidget>

namespace velmo {

/// Thrown when the program must end before its window is shown. The user knows why already.
struct StartAborted
{
    int exit_status;
};

/// Opens Qt's default connection, which serves the views, creating the database at the first start.
/// It has to outlive every model.
class ViewConnection
{
public:
    ViewConnection();
    ~ViewConnection();
    Q_DISABLE_COPY_MOVE(ViewConnection)
};

/// Leaves the marker that tells a second instance about this one, after asking whether to start if
/// one is there. It is a plain file and no lock: a crash leaves it behind.
void claim_run_marker(QWidget* window);

/// Empties `main` and `shadow`. Without a table `main`, gives up the start and the marker.
void reset_goods_tables(QWidget* window);

} // namespace velmo
