#pragma once
// Whether a label shows its text as written. Outside texts (a cloud's error, a file name, a
// machine's name) can hold markup; a label that interprets it would show "x" in bold and load
// an image instead of the characters. The check paints the label and measures the ink: the
// literal text of a markup sample is many characters wide, its rendering a letter and a
// picture.
#include <QImage>
#include <QLabel>
#include <QPainter>

// A text that a label interpreting markup shows very differently from its characters.
inline const QString ORBTextoComMarcacao = QStringLiteral("<b>x</b><img src=\"nao-existe.png\">");

// The width in pixels of what ALabel paints (leftmost to rightmost column with any ink).
inline int ORBLarguraTinta(QLabel *ALabel) {
  QImage Imagem(ALabel->size(), QImage::Format_ARGB32_Premultiplied);
  Imagem.fill(Qt::transparent);
  ALabel->render(&Imagem, QPoint(), QRegion(), QWidget::DrawChildren);
  int Esquerda = Imagem.width(), Direita = -1;
  for (int Y = 0; Y < Imagem.height(); ++Y) {
    const QRgb *Linha = reinterpret_cast<const QRgb *>(Imagem.constScanLine(Y));
    for (int X = 0; X < Imagem.width(); ++X)
      if (qAlpha(Linha[X]) > 0) {
        Esquerda = qMin(Esquerda, X);
        Direita = qMax(Direita, X);
      }
  }
  return Direita < Esquerda ? 0 : Direita - Esquerda + 1;
}

// True when ALabel holds ATexto and paints it as characters: at least as wide as the first
// ten characters of it ("<b>x</b><i"), far more than a bold "x" and an image's place holder.
inline bool ORBMostraLiteral(QLabel *ALabel, const QString &ATexto = ORBTextoComMarcacao) {
  if (!ALabel || !ALabel->text().contains(ATexto))
    return false;
  return ORBLarguraTinta(ALabel) >= ALabel->fontMetrics().horizontalAdvance(ATexto.left(10));
}
