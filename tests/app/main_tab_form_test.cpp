#include "support/rich_text.h"
#include "support/window_fixture.h"

namespace velmo {
namespace {

} // namespace
} // namespace velmo
