# The task and link steps of the block initialisation. They use the module start's task identities and the persistence and
# port set-up, so they are compiled into each application library with the module start
# (KZ_START_MODULE_SOURCES; this fragment comes before start.cmake). A library without the
# module start links the empty steps of the platform library.
set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES}
    ${CMAKE_CURRENT_LIST_DIR}/init_blks_steps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canopen_bind.cpp   # the CAN networks' pool words, bound by name
    ${CMAKE_CURRENT_LIST_DIR}/ladder_bind.cpp    # the ladder engine's pools, images and hooks
    CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
target_sources(kz_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/init_blks_standins.cpp)
