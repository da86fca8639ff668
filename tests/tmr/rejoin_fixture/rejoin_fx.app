app name REJOIN_FX
