# The program's application library gets the module start and stop and the scheduler.
kz_start_module(kz_app)
