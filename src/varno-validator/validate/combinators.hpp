#pragma once
// Every step of the combinator family, for the kinds' validations to use.

#include "varno-validator/validate/all_of.hpp"
#include "varno-validator/validate/any_of.hpp"
#include "varno-validator/validate/combinator_family.hpp"
#include "varno-validator/validate/if_then_else.hpp"
#include "varno-validator/validate/not_schema.hpp"
#include "varno-validator/validate/one_of.hpp"
#include "varno-validator/validate/schema_dispatch.hpp"
