/*
 * Publishes the pulse time that the CHASSIS LED flasher reads.
 */
#include "appgen/sheets/START.h"

namespace app::START {

void iolock_puls_time() { PULS_TIME::A_NAME.set(PULS_TIME::IN.get()); }

}  // namespace app::START
