# The socket drivers' readers (Modbus TCP frames, TCP stream, UDP datagrams).
kz_fuzz_target(socket_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/socket_frames_fuzz.cpp LIBS kz_platform)
