# The asynchronism engine and the TCP socket service run on the message layer.
target_link_libraries(Vantor PUBLIC win32window)
