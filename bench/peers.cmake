# Our side of the peer comparison of bench/peers/run: a plain program, timed by itself.
add_executable(peer_timings peers/peer_timings.cpp)
target_link_libraries(peer_timings PRIVATE tarquel_curves)
