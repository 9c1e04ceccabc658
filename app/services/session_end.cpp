/*
 * Provides the process-wide notice object, built on first use.
 */
#include "app/services/session_end.h"

namespace vesk {

SessionEndNotice& SessionEndNotice::instance() {
    static SessionEndNotice notice;
    return notice;
}

}  // namespace vesk
