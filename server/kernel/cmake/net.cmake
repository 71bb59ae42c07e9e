# The wire packet reads its key setting through the profile layer; the network engine
# runs on the completion-port layer.
target_link_libraries(Vantor PUBLIC profile win32_iocp)
