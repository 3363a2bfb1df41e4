// Failed UI-library assertions, counted instead of aborting the host.
#pragma once

int uiAssertFailures();
