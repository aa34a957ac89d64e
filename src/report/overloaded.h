#pragma once

namespace report {

// A visitor made of lambdas, one per alternative: std::visit with it fails to compile when an
// alternative of the variant has no matching lambda.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace report
