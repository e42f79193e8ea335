#pragma once
// Whether a label shows its text as written. Outside texts (a cloud's error, a file name, a
// machine's name) can hold markup; a label that interprets it would show "x" in bold and an
// image's place instead of the characters. The check paints the label as it is and again
// with its text format forced to plain text: a label that shows its text as written paints
// the same picture both times.
#include <QImage>
#include <QLabel>

// A text that a label interpreting markup shows very differently from its characters.
inline const QString ORBTextoComMarcacao = QStringLiteral("<b>x</b><img src=\"nao-existe.png\">");

// What ALabel paints, on a transparent ground.
inline QImage ORBPintura(QLabel *ALabel) {
  QImage Imagem(ALabel->size(), QImage::Format_ARGB32_Premultiplied);
  Imagem.fill(Qt::transparent);
  ALabel->render(&Imagem, QPoint(), QRegion(), QWidget::DrawChildren);
  return Imagem;
}

// True when ALabel holds ATexto and paints exactly what it paints as plain text (and paints
// something at all).
inline bool ORBMostraLiteral(QLabel *ALabel, const QString &ATexto = ORBTextoComMarcacao) {
  if (!ALabel || !ALabel->text().contains(ATexto) || ALabel->size().isEmpty())
    return false;
  const QImage Como = ORBPintura(ALabel);
  const Qt::TextFormat Formato = ALabel->textFormat();
  ALabel->setTextFormat(Qt::PlainText);
  const QImage Literal = ORBPintura(ALabel);
  ALabel->setTextFormat(Formato);
  QImage Vazia(Como.size(), Como.format());
  Vazia.fill(Qt::transparent);
  return Como == Literal && Como != Vazia;
}
