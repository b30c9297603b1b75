# Copies the worlds' own pictures (gfx, bkd) from FROM to TO.
file(GLOB pictures ${FROM}/*.gfx ${FROM}/*.bkd)
file(MAKE_DIRECTORY ${TO})
file(COPY ${pictures} DESTINATION ${TO})
