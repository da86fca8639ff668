app name START_FX
