# Sound part: binds libbass23.so at run time; only the library's header is needed here.
# The library itself must sit beside every program that runs the engine.
add_dependencies(hge_deps bass23)
