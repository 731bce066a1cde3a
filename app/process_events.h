// Window message processing inside a run.
#pragma once

#include <cfenv>

#include <QCoreApplication>

// Handles every pending event and returns when none is left. The run's
// arithmetic watches the sticky floating-point status flags, so whatever the
// event handlers leave in them is put back as it was.
inline void ProcessPendingEvents()
{
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    QCoreApplication::processEvents();
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
}
