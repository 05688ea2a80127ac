// The narrator plug-in is made wholly of an archive; a library target needs one source of its own.
