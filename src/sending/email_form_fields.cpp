#include "sending/email_form_fields.h"

EmailFormFields::~EmailFormFields() = default;
