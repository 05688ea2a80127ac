#pragma once

class HostReader;
struct _t_ZR_Document;

// A document of its own for the runnable host: five short pages of text, one with a comment.
_t_ZR_Document *addSampleDocument(HostReader &host);
