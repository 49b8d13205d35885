# Writes the file INPUT as a C++ raw string literal into OUTPUT.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "R\"tintora_embed(${text})tintora_embed\"\n")
