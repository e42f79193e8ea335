/*
 * Keeps one shared navigation pointer, null until ORBDefinirNavegacao sets it.
 */
#include "IORBNavegacao.h"

namespace {
IORBNavegacao *GNavegacao = nullptr;
}

IORBNavegacao *ORBNavegacao() {
  return GNavegacao;
}

void ORBDefinirNavegacao(IORBNavegacao *ANavegacao) {
  GNavegacao = ANavegacao;
}
