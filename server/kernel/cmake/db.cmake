# The database object, engine and helper run on the platform's PostgreSQL layer.
target_link_libraries(Vantor PUBLIC db)
