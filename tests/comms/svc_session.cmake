# Service sessions side by side over socket pairs: held answers to wrong keys, a client that stops
# reading (on the fixture application of svc.cmake).
kz_add_test(svc_session_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/svc_session_test.cpp
  LIBS svc_fx)
